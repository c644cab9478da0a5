#include "tools/entry/entry_server.h"

#include <cstring>

#include "tools/entry/entry_pages.h"
#include "tools/entry/entry_token.h"
#include "tools/entry/form_body.h"
#include "tools/entry/pool_apply.h"
#include "model/number_text.h"
#include "model/player_rules.h"
#include "platform/cp437.h"
#include "platform/tool_text.h"
#include "poolfile/pool_file.h"

std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return "";
}

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return "";
}

// --- The site on disk -------------------------------------------------------------------------

namespace {

std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

void readPool(EntrySite& site) {
    site.poolProblem.clear();
    FileIdentity identity;
    StoredPool pool;
    if (readPoolFile(site.poolFile, pool, identity, site.poolProblem)) site.pool = pool;
    site.poolIdentity = fileIdentity(site.poolFile);
}

void readJournalOf(EntrySite& site) {
    const std::string file = journalFile(site.poolFile);
    site.journalIdentity = fileIdentity(file);
    JournalRead read = readJournal(file);
    site.journalFaults = read;
    site.journalFaults.records.clear();
    site.journal = playersInJournal(read.records);
}

}   // namespace

bool openEntrySite(EntrySite& site, const std::string& poolFile, std::string& problem) {
    site.poolFile = poolFile;
    site.poolName = fileName(poolFile);
    if (!readEntrySettings(poolFile, site.settings, problem)) return false;
    if (!site.settings.hasDeadline) {
        problem = "no deadline in " + poolSettingsFile(poolFile) + ": invite the players first";
        return false;
    }
    site.settingsIdentity = fileIdentity(poolSettingsFile(poolFile));
    readPool(site);
    readJournalOf(site);
    if (site.journalFaults.error) {
        problem = journalFile(poolFile) + " cannot be read: " + std::strerror(site.journalFaults.error);
        return false;
    }
    return true;
}

void refreshEntrySite(EntrySite& site) {
    if (fileIdentity(site.poolFile) != site.poolIdentity) readPool(site);
    if (fileIdentity(poolSettingsFile(site.poolFile)) != site.settingsIdentity) {
        EntrySettings settings;
        std::string problem;
        // A settings file that cannot be read just now keeps the settings the server has.
        if (readEntrySettings(site.poolFile, settings, problem) && settings.hasDeadline) site.settings = settings;
        site.settingsIdentity = fileIdentity(poolSettingsFile(site.poolFile));
    }
    if (fileIdentity(journalFile(site.poolFile)) != site.journalIdentity) readJournalOf(site);
}

const Invitation* invitationOf(const EntrySite& site, std::string_view token) {
    if (!looksLikeToken(token)) return nullptr;
    const std::string hash = sha256Hex(token);
    for (const Invitation& invitation : site.settings.invitations)
        if (invitation.hash == hash) return &invitation;
    return nullptr;
}

// --- Taking entries into the pool file ---------------------------------------------------------

namespace {

std::string inCp437(const std::string& utf8) {
    std::string cp437, problem;
    return utf8ToCp437(utf8, cp437, problem) ? cp437 : std::string();
}

EntryPicks picksOfRecord(const JournalRecord& record) {
    EntryPicks entry;
    for (const std::string& pick : record.picks) entry.picks.push_back(inCp437(pick));
    entry.guess = record.guess;
    return entry;
}

}   // namespace

int syncSaves(EntrySite& site) {
    if (!site.savesUnsynced) return 0;
    site.savesUnsynced = false;
    return syncJournal(journalFile(site.poolFile));
}

int entriesWaiting(const EntrySite& site) {
    int waiting = 0;
    for (const Invitation& invitation : site.settings.invitations) {
        auto found = site.journal.find(invitation.name);
        waiting += found != site.journal.end() && found->second.waiting();
    }
    return waiting;
}

int applyWaitingEntries(EntrySite& site, std::int64_t now) {
    refreshEntrySite(site);
    site.applyWanted = false;
    std::vector<std::string> names;
    std::vector<EntryForPool> entries;
    for (const Invitation& invitation : site.settings.invitations) {
        auto found = site.journal.find(invitation.name);
        if (found == site.journal.end() || !found->second.waiting()) continue;
        const PlayerJournal& player = found->second;
        EntryPicks picks = picksOfRecord(player.lastSave);
        entries.push_back({inCp437(invitation.name), picks.guess, picks.picks, player.appliedSlot});
        names.push_back(invitation.name);
    }
    if (entries.empty()) {
        site.waitReason.clear();
        return 0;
    }
    PoolApply applied = applyEntries(site.poolFile, entries);
    std::string reason = applied.waitReason.empty() ? applied.problem : applied.waitReason;
    if (!reason.empty()) {
        if (reason != site.waitReason)
            site.log.push_back(std::to_string(entries.size()) +
                               (entries.size() == 1 ? " entry waits" : " entries wait") +
                               " for the pool file: " + reason);
        site.waitReason = reason;
        return 0;
    }
    std::vector<JournalRecord> records;
    int taken = 0;
    std::string refused;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PlayerJournal& player = site.journal[names[i]];
        JournalRecord record;
        record.at = now;
        record.name = names[i];
        record.change = player.lastSave.change;
        if (applied.entries[i].taken) {
            record.event = "applied";
            record.slot = applied.entries[i].slot;
            ++taken;
            site.log.push_back("applied: " + printable(names[i]) + " (change " + std::to_string(record.change) +
                               ", slot " + std::to_string(record.slot) + ")");
        } else {
            refused = applied.entries[i].refusal;
            if (player.refusedChange == record.change && player.refusal == refused) continue;   // said already
            record.event = "refused";
            record.reason = refused;
            site.log.push_back("refused: " + printable(names[i]) + " (change " + std::to_string(record.change) +
                               "): " + printable(refused));
        }
        records.push_back(record);
    }
    if (!records.empty()) {
        if (int error = appendJournal(journalFile(site.poolFile), records)) {
            site.log.push_back(std::string("the journal could not be written: ") + std::strerror(error));
        }
        for (const JournalRecord& record : records) noteRecord(site.journal[record.name], record);
        site.journalIdentity = fileIdentity(journalFile(site.poolFile));
    }
    site.waitReason = taken == static_cast<int>(entries.size()) ? "" : "refused: " + refused;
    refreshEntrySite(site);
    return taken;
}

bool closeAtDeadline(EntrySite& site, std::int64_t now) {
    if (site.closed || now < site.settings.deadline.at) return false;
    site.closed = true;
    site.log.push_back("the entries closed at the deadline, " + site.settings.deadline.text);
    return true;
}

// --- Requests ---------------------------------------------------------------------------------

namespace {

HttpResponse withPage(int status, const Page& page) {
    HttpResponse response;
    response.status = status;
    std::string styles;
    // The pages share one style: its hash is worked out once.
    static std::string lastStyle, lastHash;
    for (const std::string& style : page.styles) {
        if (style != lastStyle) lastStyle = style, lastHash = sha256Base64(style);
        styles += " 'sha256-" + lastHash + "'";
    }
    response.headers = {
        {"Content-Type", "text/html; charset=utf-8"},
        {"Content-Security-Policy",
         "default-src 'none'; style-src" + (styles.empty() ? std::string(" 'none'") : styles) +
             "; img-src 'none'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    };
    response.body = page.html;
    return response;
}

HttpResponse notFound() {
    return withPage(404, messagePage("Not found",
                                     "There is no page at this address. If it came with an invitation, "
                                     "the link may have been replaced: ask the organiser for a new one."));
}

HttpResponse refusedRequest(int status, const std::string& title, const std::string& text) {
    return withPage(status, messagePage(title, text));
}

HttpResponse redirectTo(int status, const std::string& location) {
    // The browser follows the address at once: a page of a line, without the style.
    Page page;
    page.html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Moved</title>\n</head>\n"
        "<body>\n<p><a href=\"" +
        location + "\">Go on</a></p>\n</body>\n</html>\n";
    HttpResponse response = withPage(status, page);
    response.headers.push_back({"Location", location});
    return response;
}

HttpResponse methodNotAllowed(const std::string& allowed) {
    HttpResponse response = refusedRequest(405, "Not allowed", "This page does not take that kind of request.");
    response.headers.push_back({"Allow", allowed});
    return response;
}

EntryPicks picksOfForm(const StoredPool& pool, const FormFields& form) {
    EntryPicks entry;
    for (int g = 1; g <= gamesInBracket(pool); ++g)
        entry.picks.push_back(inCp437(trimmed(form.value("pick_" + std::to_string(g)))));
    entry.guess = trimmed(form.value("guess"));
    return entry;
}

PageHead headOf(const EntrySite& site, const Invitation& invitation) {
    return {site.poolName, site.pool.poolText[topLineSlot], invitation.name, site.settings.deadline, site.closed};
}

// The pool's slot of the invited player, 0 while the pool holds nobody of that name.
int slotOfPlayer(const EntrySite& site, const Invitation& invitation) {
    const std::vector<int> slots = slotsCalled(site.pool, inCp437(invitation.name));
    return slots.empty() ? 0 : slots.front();
}

// After the deadline the link shows the player's own line, then the picks the pool scores (or,
// when they never reached it, the last save).
Page closedPageOf(const EntrySite& site, const Invitation& invitation, const JournalRecord* saved, std::int64_t now,
                  bool rejected);

// The cross-site test of a form sent to the server.
bool sentFromOurPages(const EntrySite& site, const HttpRequest& request) {
    const std::string fetchSite = request.header("sec-fetch-site");
    if (fetchSite == "cross-site") return false;
    bool hasOrigin = false;
    for (const auto& header : request.headers) hasOrigin = hasOrigin || header.first == "origin";
    if (!hasOrigin) return true;
    const std::string origin = request.header("origin");
    if (origin == "null") return fetchSite == "same-origin";
    return origin == originOf(site.settings.baseUrl);
}

bool isFormBody(const HttpRequest& request) {
    std::string type = request.header("content-type");
    return lowerCase(trimmed(type.substr(0, type.find(';')))) == "application/x-www-form-urlencoded";
}

const JournalRecord* lastSaveOf(const EntrySite& site, const Invitation& invitation) {
    auto found = site.journal.find(invitation.name);
    return found == site.journal.end() || found->second.lastSave.change == 0 ? nullptr : &found->second.lastSave;
}

HttpResponse save(EntrySite& site, const Invitation& invitation, const HttpRequest& request, std::int64_t now) {
    if (!sentFromOurPages(site, request))
        return refusedRequest(403, "Refused",
                              "This form was sent from another site. Open your personal link and save from there.");
    if (!isFormBody(request))
        return refusedRequest(415, "Refused", "The form must be sent as application/x-www-form-urlencoded.");
    if (request.bodyTooLarge) return refusedRequest(413, "Too large", "The form is larger than any entry can be.");
    FormFields form = decodeForm(request.body);
    if (form.refused) return refusedRequest(400, "Refused", "The form cannot be read: " + form.problem + ".");
    const JournalRecord* before = lastSaveOf(site, invitation);
    if (site.closed) {
        EntryPicks saved = before ? picksOfRecord(*before) : EntryPicks{};
        return withPage(403, closedPageOf(site, invitation, before, now, true));
    }
    EntryPicks entry = picksOfForm(site.pool, form);
    std::vector<GameChoice> choices = choicesFor(site.pool, entry);
    bool allowed = stepsComplete(choices, 0) && isGuess(entry.guess);
    for (const GameChoice& choice : choices)
        allowed = allowed && choice.pick == entry.picks[static_cast<std::size_t>(choice.game - 1)];
    // The import's own check has the last word, so that nothing is saved that it would refuse.
    allowed = allowed && checkPicks(site.pool, 0, entry.picks, ImportOptions{}).errors.empty();
    if (!allowed)
        return withPage(
            400,
            stepPage(site.pool, headOf(site, invitation), entry, 1,
                     "Not saved: every game needs a pick the bracket allows, and the tie-breaker a number above 0."));

    JournalRecord record;
    record.at = now;
    record.event = "saved";
    record.name = invitation.name;
    record.change = before ? before->change + 1 : 1;
    record.guess = entry.guess;
    for (const GameChoice& choice : choices)
        record.picks[static_cast<std::size_t>(choice.game - 1)] = cp437ToUtf8(choice.pick);
    if (int error = appendJournal(journalFile(site.poolFile), {record}, !site.syncSavesLater))
        return refusedRequest(
            500, "Not saved",
            std::string("Your picks could not be saved: ") + std::strerror(error) + ". Please try again in a moment.");
    site.journal[invitation.name].lastSave = record;
    site.journalIdentity = fileIdentity(journalFile(site.poolFile));
    site.applyWanted = true;
    site.savesUnsynced = site.syncSavesLater;
    site.log.push_back("saved: " + printable(invitation.name) + " (change " + std::to_string(record.change) + ")");
    return redirectTo(303, "saved");
}

}   // namespace

bool picksInPool(const EntrySite& site, const Invitation& invitation, EntryPicks& entry) {
    const int p = slotOfPlayer(site, invitation);
    if (p == 0) return false;
    entry = EntryPicks{};
    bool any = false;
    for (int g = 1; g <= gamesInBracket(site.pool); ++g) {
        entry.picks.push_back(site.pool.playerTable(p, g));
        any = any || !entry.picks.back().empty();
    }
    entry.guess = cp437ToUtf8(site.pool.playerTable(p, guessField));
    return any;
}

namespace {

Page closedPageOf(const EntrySite& site, const Invitation& invitation, const JournalRecord* saved, std::int64_t now,
                  bool rejected) {
    EntryPicks shown;
    const bool fromPool = picksInPool(site, invitation, shown);
    if (!fromPool && saved) shown = picksOfRecord(*saved);
    return closedPage(site.pool, headOf(site, invitation), fromPool || saved ? &shown : nullptr, fromPool,
                      standingOnLink(site.pool, site.poolFile, slotOfPlayer(site, invitation), now), rejected);
}

}   // namespace

HttpResponse answerRequest(EntrySite& site, const HttpRequest& request, std::int64_t now) {
    const bool get = request.method == "GET" || request.method == "HEAD", post = request.method == "POST";
    if (!get && !post) return methodNotAllowed("GET, HEAD, POST");
    refreshEntrySite(site);
    closeAtDeadline(site, now);

    const std::string& target = request.target;
    const std::size_t question = target.find('?');
    const std::string path = target.substr(0, question);
    const std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    if (!path.starts_with("/e/")) return notFound();
    const std::size_t slash = path.find('/', 3);
    const std::string token = path.substr(3, slash == std::string::npos ? std::string::npos : slash - 3);
    const Invitation* invitation = invitationOf(site, token);
    if (!invitation) return notFound();
    if (slash == std::string::npos) return get ? redirectTo(301, token + "/") : notFound();
    const std::string page = path.substr(slash + 1);
    const bool known = page.empty() || page == "1" || page == "2" || page == "3" || page == "review" ||
                       page == "save" || page == "saved" || page == "standings";
    if (!known || (page.size() == 1 && page[0] - '0' > stepsOf(site.pool))) return notFound();
    if (page == "save") return post ? save(site, *invitation, request, now) : methodNotAllowed("POST");
    if (post) return methodNotAllowed("GET, HEAD");

    if (!site.poolProblem.empty())
        return refusedRequest(503, "Not open just now", "The pool cannot be read just now. Please try again later.");
    const PageHead head = headOf(site, *invitation);
    const JournalRecord* saved = lastSaveOf(site, *invitation);
    EntryPicks savedPicks = saved ? picksOfRecord(*saved) : EntryPicks{};
    if (site.closed) {
        if (page == "standings")
            return withPage(200, standingsPage(site.pool, site.poolFile, site.poolName, now, slotOfPlayer(site, *invitation)));
        return withPage(200, closedPageOf(site, *invitation, saved, now, false));
    }
    if (page == "standings") return notFound();   // nobody sees another player's picks before the deadline
    if (page.empty()) {
        const std::string standing = standingOnLink(site.pool, site.poolFile, slotOfPlayer(site, *invitation), now);
        if (saved) return withPage(200, homePage(site.pool, head, &savedPicks, saved->change, saved->at, standing));
        EntryPicks fromPool;
        if (picksInPool(site, *invitation, fromPool))
            return withPage(200, homePage(site.pool, head, &fromPool, 0, now, standing));
        return withPage(200, homePage(site.pool, head, nullptr, 0, 0));
    }
    if (page == "saved") {
        if (!saved) return redirectTo(303, "./");
        auto found = site.journal.find(invitation->name);
        bool inPool = found != site.journal.end() && found->second.appliedChange >= saved->change;
        return withPage(200, receiptPage(site.pool, head, savedPicks, saved->change, saved->at, inPool));
    }

    FormFields form = decodeForm(query);
    if (form.refused) return refusedRequest(400, "Refused", "The address cannot be read: " + form.problem + ".");
    EntryPicks entry = picksOfForm(site.pool, form);
    const std::vector<GameChoice> choices = choicesFor(site.pool, entry);
    const int steps = stepsOf(site.pool);
    const int step = page == "review" ? steps + 1 : page[0] - '0';
    // A later page is reached only with every game before it picked.
    for (int earlier = 1; earlier < step; ++earlier)
        if (!stepsComplete(choices, earlier))
            return withPage(200,
                            stepPage(site.pool, head, entry, earlier, "Pick a winner for every game on this page."));
    if (step > steps) {
        if (!isGuess(entry.guess))
            return withPage(200, stepPage(site.pool, head, entry, steps, "The tie-breaker needs a number above 0."));
        return withPage(200, reviewPage(site.pool, head, entry));
    }
    return withPage(200, stepPage(site.pool, head, entry, step, ""));
}
