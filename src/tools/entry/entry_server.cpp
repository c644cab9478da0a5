#include "tools/entry/entry_server.h"

#include <algorithm>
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

std::string keyOf(const Invitation& invitation) {
    return invitation.id > 0 ? idKey(invitation.id) : invitation.name;
}

void readPool(EntrySite& site) {
    site.poolProblem.clear();
    FileIdentity identity;
    StoredPool pool;
    if (readPoolFile(site.poolFile, pool, identity, site.poolProblem)) {
        site.pool = pool;
        site.poolRead = true;
    }
    site.poolIdentity = fileIdentity(site.poolFile);
}

// A journal that cannot be read again just now (replaced by something that is no file of the
// user's) keeps what the site knows of it: nothing a player was told is forgotten.
void readJournalOf(EntrySite& site) {
    const std::string file = journalFile(site.poolFile);
    site.journalIdentity = fileIdentity(file);
    JournalFaults faults;
    JournalState state = readJournal(file, invitationIds(site.settings), faults);
    if (faults.error && site.journalRead) {
        site.journalFaults.error = faults.error;
        return;
    }
    site.journal = std::move(state);
    site.journalFaults = faults;
    site.journalRead = faults.error == 0;
    site.foldedBytes = std::min(site.foldedBytes, site.journalFaults.bytes);
}

// Closed for the deadline in force: a closing recorded for it, or for a later one (a deadline
// moved earlier after the entries closed keeps them closed; one moved later opens them again).
bool closingRecorded(const EntrySite& site) {
    Deadline recorded;
    return site.journal.closed && parseDeadline(site.journal.closedDeadline, recorded) &&
           recorded.at >= site.settings.deadline.at;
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
    site.foldedBytes = 0;   // a long journal is folded at the writer's first chance
    if (site.journalFaults.error) {
        problem = journalFile(poolFile) + " cannot be read: " + journalFaultText(site.journalFaults.error);
        return false;
    }
    site.closed = closingRecorded(site);
    return true;
}

void refreshEntrySite(EntrySite& site) {
    if (fileIdentity(site.poolFile) != site.poolIdentity) readPool(site);
    bool settingsChanged = false;
    if (fileIdentity(poolSettingsFile(site.poolFile)) != site.settingsIdentity) {
        EntrySettings settings;
        std::string problem;
        // A settings file that cannot be read just now keeps the settings the server has.
        if (readEntrySettings(site.poolFile, settings, problem) && settings.hasDeadline) {
            if (settings.deadline.at != site.settings.deadline.at) site.closed = false;   // judged again below
            site.settings = settings;
            settingsChanged = true;
        }
        site.settingsIdentity = fileIdentity(poolSettingsFile(site.poolFile));
    }
    // New settings may give ids to names the journal's older records know only by name.
    if (settingsChanged || fileIdentity(journalFile(site.poolFile)) != site.journalIdentity) readJournalOf(site);
    site.closed = site.closed || closingRecorded(site);
}

const Invitation* invitationOf(const EntrySite& site, std::string_view token) {
    if (!looksLikeToken(token)) return nullptr;
    const std::string hash = sha256Hex(token);
    for (const Invitation& invitation : site.settings.invitations)
        if (linkOpens(invitation, hash)) return &invitation;
    return nullptr;
}

const PlayerJournal* journalOf(const EntrySite& site, const Invitation& invitation) {
    auto found = site.journal.players.find(keyOf(invitation));
    return found == site.journal.players.end() ? nullptr : &found->second;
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

EntryForPool entryForPool(const Invitation& invitation, const PlayerJournal& player) {
    EntryPicks picks = picksOfRecord(player.lastSave);
    EntryForPool entry{inCp437(invitation.name), picks.guess, picks.picks, player.appliedSlot, {}, {}};
    if (player.appliedChange > 0) {
        const EntryPicks before = picksOfRecord(player.appliedSave);
        entry.picksBefore = before.picks;
        entry.guessBefore = inCp437(before.guess);
    }
    return entry;
}

// Appends the records of the journal's writer and takes them into the site's figures.
void journalRecords(EntrySite& site, const std::vector<JournalRecord>& records) {
    if (records.empty()) return;
    if (int error = appendJournal(journalFile(site.poolFile), records))
        site.log.push_back("the journal could not be written: " + journalFaultText(error));
    for (const JournalRecord& record : records) noteRecord(site.journal, record, invitationIds(site.settings));
    site.journalIdentity = fileIdentity(journalFile(site.poolFile));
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
        const PlayerJournal* player = journalOf(site, invitation);
        waiting += player && player->waiting();
    }
    return waiting;
}

const char* stateName(EntryState state) {
    switch (state) {
    case EntryState::notYet: return "not yet";
    case EntryState::atTerminal: return "at the terminal";
    case EntryState::waiting: return "waiting";
    case EntryState::refused: return "refused";
    case EntryState::entered: return "entered";
    }
    return "";
}

PlayerState playerState(const EntrySite& site, const Invitation& invitation, const std::string& lockedBecause) {
    PlayerState said;
    const PlayerJournal* player = journalOf(site, invitation);
    if (!player || player->lastSave.change == 0) {
        EntryPicks typed;
        said.state = picksInPool(site, invitation, typed) ? EntryState::atTerminal : EntryState::notYet;
        return said;
    }
    said.saved = &player->lastSave;
    if (player->waiting()) {
        if (player->refusedChange == player->lastSave.change) {
            said.state = EntryState::refused;
            said.reason = player->refusal;
            return said;
        }
        said.state = EntryState::waiting;
        if (!lockedBecause.empty()) said.reason = lockedBecause;
        else if (!site.poolProblem.empty()) said.reason = site.poolProblem;
        else said.reason = "not taken yet: the server takes it at its next try, or run apply";
        return said;
    }
    // Taken; the pool as it is now must still have the player (renamed, removed or a new pool
    // at the terminal since: then it is not entered any more).
    said.state = EntryState::entered;
    if (site.poolRead && site.poolProblem.empty() && slotsCalled(site.pool, inCp437(invitation.name)).empty()) {
        said.state = EntryState::refused;
        said.reason = whyPlayerIsGone(site.pool, entryForPool(invitation, *player));
    }
    return said;
}

int applyWaitingEntries(EntrySite& site, std::int64_t now) {
    refreshEntrySite(site);
    site.applyWanted = false;
    std::vector<const Invitation*> invited;
    std::vector<EntryForPool> entries;
    for (const Invitation& invitation : site.settings.invitations) {
        const PlayerJournal* player = journalOf(site, invitation);
        if (!player || !player->waiting()) continue;
        entries.push_back(entryForPool(invitation, *player));
        invited.push_back(&invitation);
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
        const Invitation& invitation = *invited[i];
        const PlayerJournal& player = *journalOf(site, invitation);
        const int change = player.lastSave.change;
        const std::string shown = printable(invitation.name) + " (change " + std::to_string(change);
        if (applied.entries[i].taken) {
            JournalRecord record = recordOf(invitation.id, invitation.name, "applied", change, now);
            record.slot = applied.entries[i].slot;
            ++taken;
            site.log.push_back("applied: " + shown + ", slot " + std::to_string(record.slot) +
                               (applied.entries[i].addedAgain ? ", added again: the pool had lost the player)" : ")"));
            records.push_back(record);
        } else {
            refused = applied.entries[i].refusal;
            if (player.refusedChange == change && player.refusal == refused) continue;   // said already
            JournalRecord record = recordOf(invitation.id, invitation.name, "refused", change, now);
            record.reason = refused;
            site.log.push_back("refused: " + shown + "): " + printable(refused));
            records.push_back(record);
        }
    }
    journalRecords(site, records);
    site.waitReason = taken == static_cast<int>(entries.size()) ? "" : "refused: " + refused;
    refreshEntrySite(site);
    return taken;
}

bool closeAtDeadline(EntrySite& site, std::int64_t now) {
    if (site.closed || now < site.settings.deadline.at) return false;
    site.closed = true;
    site.log.push_back("the entries closed at the deadline, " + site.settings.deadline.text);
    if (site.writesJournal && !closingRecorded(site)) {
        JournalRecord record;
        record.at = now;
        record.event = "closed";
        record.reason = site.settings.deadline.text;
        journalRecords(site, {record});
    }
    return true;
}

bool foldJournalWhenLong(EntrySite& site) {
    // A fold rewrites a few hundred bytes a player; the saves appended since may reach this much
    // before the next one, so that the file stays short at any number of saves.
    constexpr std::int64_t foldAfter = 256 * 1024;
    if (!site.writesJournal) return false;
    const std::int64_t length = fileIdentity(journalFile(site.poolFile)).size;
    if (!site.journalFaults.olderFormat && length <= site.foldedBytes + foldAfter) return false;
    if (syncSaves(site) != 0) return false;
    readJournalOf(site);   // what the file holds, to the last byte
    if (site.journalFaults.error) return false;
    if (int error = foldJournal(journalFile(site.poolFile), site.journal)) {
        site.log.push_back("the journal could not be folded: " + journalFaultText(error));
        site.foldedBytes = length;   // tried again once as much more has come
        return false;
    }
    readJournalOf(site);
    site.foldedBytes = site.journalFaults.bytes;
    return true;
}

std::int64_t believedTime(ServerClock& clock, std::int64_t wall, std::int64_t monotonicMilliseconds,
                          std::vector<std::string>& log) {
    const std::int64_t sinceStart = clock.wallAtStart + (monotonicMilliseconds - clock.monotonicAtStart) / 1000;
    if (wall <= sinceStart + clockJumpAllowed) {
        clock.jumpSaid = false;
        return wall;
    }
    if (!clock.jumpSaid)
        log.push_back("the clock is " + std::to_string((wall - sinceStart) / 60) +
                      " minutes ahead of the time passed since the server started; until it agrees again (or "
                      "the server is restarted) the time since the start counts, for the deadline too");
    clock.jumpSaid = true;
    return sinceStart;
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
    const PlayerJournal* player = journalOf(site, invitation);
    return {site.poolName, site.pool.poolText[topLineSlot], invitation.name, site.settings.deadline, site.closed,
            player && player->mailsOff()};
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
    const PlayerJournal* player = journalOf(site, invitation);
    return !player || player->lastSave.change == 0 ? nullptr : &player->lastSave;
}

HttpResponse waitPlease(int seconds, const std::string& text) {
    HttpResponse response = refusedRequest(429, "Please wait", text);
    response.headers.push_back({"Retry-After", std::to_string(seconds)});
    return response;
}

bool sameEntry(const JournalRecord& a, const JournalRecord& b) { return a.guess == b.guess && a.picks == b.picks; }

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
    // Without any pool read, no pick can be checked.
    if (!site.poolRead)
        return refusedRequest(503, "Not open just now", "The pool cannot be read just now. Please try again later.");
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
    record.invitation = invitation.id;
    record.name = invitation.name;
    record.change = before ? before->change + 1 : 1;
    record.guess = entry.guess;
    for (const GameChoice& choice : choices)
        record.picks[static_cast<std::size_t>(choice.game - 1)] = cp437ToUtf8(choice.pick);
    // The same picks again (a second press of Save, a reload of the form) are what is there,
    // unless the pool refused them or has lost them: then they are a new save, tried again.
    if (before && sameEntry(*before, record) && playerState(site, invitation).state != EntryState::refused)
        return redirectTo(303, "saved");
    SavePace& pace = site.pace[keyOf(invitation)];
    if (pace.lastSaveAt == now) {
        pace.lastRefusedAt = now;
        if (!pace.floodSaid)
            site.log.push_back("saves from the link of " + printable(invitation.name) +
                               " come faster than one a second: the others are refused until they slow down");
        pace.floodSaid = true;
        return waitPlease(1, "Your picks were saved a moment ago. Please wait a second and save again.");
    }
    if (int error = appendJournal(journalFile(site.poolFile), {record}, !site.syncSavesLater))
        return refusedRequest(500, "Not saved",
                              "Your picks could not be saved: " + journalFaultText(error) +
                                  ". Please try again in a moment.");
    pace.lastSaveAt = now;
    if (pace.floodSaid && now - pace.lastRefusedAt > 60) pace.floodSaid = false;
    noteRecord(site.journal, record, invitationIds(site.settings));
    site.journalIdentity = fileIdentity(journalFile(site.poolFile));
    site.applyWanted = true;
    site.savesUnsynced = site.syncSavesLater;
    site.log.push_back("saved: " + printable(invitation.name) + " (change " + std::to_string(record.change) + ")");
    return redirectTo(303, "saved");
}

// The player's word on the pool's mails, kept in the journal with the invitation's id: the
// server writes no other file, and so never the settings file whose sendmail the mail commands run.
HttpResponse mailChoice(EntrySite& site, const Invitation& invitation, const HttpRequest& request, std::int64_t now) {
    if (!sentFromOurPages(site, request))
        return refusedRequest(403, "Refused", "This form was sent from another site. Open your personal link and choose there.");
    if (!isFormBody(request))
        return refusedRequest(415, "Refused", "The form must be sent as application/x-www-form-urlencoded.");
    FormFields form = decodeForm(request.body);
    const std::string word = form.refused ? "" : form.value("mail");
    if (word != "off" && word != "on") return refusedRequest(400, "Refused", "The form cannot be read.");
    const PlayerJournal* player = journalOf(site, invitation);
    if ((player && player->mailsOff()) == (word == "off")) return redirectTo(303, "mail");
    JournalRecord record = recordOf(invitation.id, invitation.name, "mail", 0, now);
    record.reason = word;
    if (int error = appendJournal(journalFile(site.poolFile), {record}))
        return refusedRequest(500, "Not changed", "Your choice could not be kept: " + journalFaultText(error) +
                                                      ". Please try again in a moment.");
    noteRecord(site.journal, record, invitationIds(site.settings));
    site.journalIdentity = fileIdentity(journalFile(site.poolFile));
    site.log.push_back("mail " + word + ": " + printable(invitation.name));
    return redirectTo(303, "mail");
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
                       page == "save" || page == "saved" || page == "standings" || page == "mail";
    if (!known || (page.size() == 1 && page[0] - '0' > stepsOf(site.pool))) return notFound();
    if (page == "save") return post ? save(site, *invitation, request, now) : methodNotAllowed("POST");
    if (page == "mail") return post ? mailChoice(site, *invitation, request, now) : withPage(200, mailPage(headOf(site, *invitation)));
    if (post) return methodNotAllowed("GET, HEAD");

    const PageHead head = headOf(site, *invitation);
    const PlayerState state = playerState(site, *invitation);
    const JournalRecord* saved = state.saved;
    EntryPicks savedPicks = saved ? picksOfRecord(*saved) : EntryPicks{};
    // A receipt stands on the journal: with the pool file away for a moment it is shown over the
    // pool as last read.
    if (page == "saved" && site.poolRead && !site.closed) {
        if (!saved) return redirectTo(303, "./");
        if (state.state == EntryState::refused)
            return withPage(200, refusedPage(site.pool, head, savedPicks, saved->change, state.reason));
        return withPage(200, receiptPage(site.pool, head, savedPicks, saved->change, saved->at,
                                         state.state == EntryState::entered));
    }
    if (!site.poolProblem.empty())
        return refusedRequest(503, "Not open just now", "The pool cannot be read just now. Please try again later.");
    if (site.closed) {
        if (page == "standings")
            return withPage(200, standingsPage(site.pool, site.poolFile, site.poolName, now, slotOfPlayer(site, *invitation)));
        return withPage(200, closedPageOf(site, *invitation, saved, now, false));
    }
    if (page == "standings") return notFound();   // nobody sees another player's picks before the deadline
    if (page.empty()) {
        if (state.state == EntryState::refused)
            return withPage(200, refusedPage(site.pool, head, savedPicks, saved->change, state.reason));
        const std::string standing = standingOnLink(site.pool, site.poolFile, slotOfPlayer(site, *invitation), now);
        if (saved) return withPage(200, homePage(site.pool, head, &savedPicks, saved->change, saved->at, standing));
        EntryPicks fromPool;
        if (picksInPool(site, *invitation, fromPool))
            return withPage(200, homePage(site.pool, head, &fromPool, 0, now, standing));
        return withPage(200, homePage(site.pool, head, nullptr, 0, 0));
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

HttpResponse refusedAtTheEdge(int status) {
    switch (status) {
    case 408: return refusedRequest(408, "Too slow", "The request did not arrive in time. Please try again.");
    case 413: return refusedRequest(413, "Too large", "The request is larger than any page of this server takes.");
    case 429:
        return waitPlease(5, "Too many requests have come from your address just now. Please wait a few seconds "
                             "and try again.");
    case 431: return refusedRequest(431, "Too large", "The request's headers are larger than this server takes.");
    case 500:
        return refusedRequest(500, "Not saved", "Your picks could not be saved. Please try again in a moment.");
    case 505: return refusedRequest(505, "Refused", "This server speaks HTTP/1.0 and HTTP/1.1 only.");
    default: return refusedRequest(400, "Refused", "The request is not one this server can read.");
    }
}
