#include "tools/entry/mail_run.h"

#include <algorithm>

#include "tools/entry/entry_token.h"
#include "tools/entry/mail_delivery.h"
#include "tools/entry/mail_message.h"
#include "tools/entry/mail_texts.h"
#include "tools/entry/pool_apply.h"
#include "tools/entry/record_file.h"
#include "model/number_text.h"
#include "model/player_rules.h"
#include "model/pool_rules.h"
#include "outcomes/outlook.h"
#include "platform/cp437.h"
#include "platform/tool_text.h"
#include "poolfile/pool_change.h"
#include "poolfile/pool_money.h"

namespace {

// One message due to one invited player.
struct MailJob {
    const Invitation* invitation = nullptr;
    MailKind kind = MailKind::invitation;
    std::string token;   // empty: a fresh link is made for it
    int slot = 0;        // notices: the player's slot
    int placeTold = 0;   // notices: the place the last notice told
};

// What a run reads before it decides anything, and holds while it sends.
struct MailRun {
    EntrySite& site;
    const MailOrder& order;
    MailReport report;
    MailSettings settings;
    MailRecords records;
    std::map<int, MailHistory> history;
    std::vector<std::string> notSent;   // why players were left out, one a player
};

std::string who(const Invitation& invitation) {
    return printable(invitation.name) + " <" + printable(invitation.email) + ">";
}

bool refuse(MailRun& run, const std::string& problem) {
    run.report.problems.push_back(printable(run.site.poolFile) + ": " + problem);
    run.report.refused = true;
    return false;
}

// The settings, the record and the lock a run needs; false, with the report refused, without them.
bool prepare(MailRun& run, MailLock& lock) {
    const std::string& poolFile = run.site.poolFile;
    if (std::string problem = settingsNotOwn(poolFile); !problem.empty()) return refuse(run, problem);
    PoolSettings file;
    std::string problem;
    if (!readPoolSettings(poolFile, file, problem) || !readMailSettings(file, run.settings, problem))
        return refuse(run, problem);
    if (run.settings.from.address.empty())
        return refuse(run, "no mail-from in " + poolSettingsFile(poolFile) +
                               ": add the address the mails come from, such as mail-from = Pool desk <pool@example.org>");
    if (run.order.way != MailWay::dryRun && !lock.taken()) return refuse(run, lock.refusal());
    if (!readMailRecords(mailRecordFile(poolFile), run.records, problem)) return refuse(run, problem);
    if (run.records.damagedLines > 0)
        run.report.problems.push_back(printable(mailRecordFile(poolFile)) + ": " + std::to_string(run.records.damagedLines) +
                                      " lines are no record (cut short?); they are ignored");
    run.history = run.records.history();
    return true;
}

// Whether the player can be mailed at all; else why not, noted.
bool mailable(MailRun& run, const Invitation& invitation, bool askedForNone) {
    std::string why;
    if (invitation.id <= 0) why = "an invitation without an id (run invite or reissue once)";
    else if (invitation.email.empty()) why = "no e-mail address";
    else if (!mailableAddress(invitation.email)) why = "the address \"" + printable(invitation.email) + "\" cannot be mailed";
    else if (askedForNone) why = "asked for no mail";
    if (why.empty()) return true;
    run.notSent.push_back(printable(invitation.name) + ": " + why);
    return false;
}

bool askedForNoMail(const EntrySite& site, const Invitation& invitation) {
    const PlayerJournal* player = journalOf(site, invitation);
    return player && player->mailsOff();
}

// A fresh link for every job without one, their hashes written into the settings file under the
// pool's lock before any message names them.
bool mintLinks(MailRun& run, std::vector<MailJob>& jobs) {
    if (run.order.way == MailWay::dryRun) return true;
    std::vector<std::pair<int, std::string>> hashes;
    for (MailJob& job : jobs)
        if (job.token.empty()) {
            job.token = newEntryToken();
            hashes.push_back({job.invitation->id, sha256Hex(job.token)});
        }
    if (hashes.empty()) return true;
    PoolChange change(run.site.poolFile);
    if (!change.locked()) return refuse(run, change.reason() + "; no mail was sent: the next run sends it");
    EntrySettings settings;
    PoolSettings file;
    std::string problem;
    if (!readEntrySettings(run.site.poolFile, settings, problem, &file)) return refuse(run, problem);
    for (const auto& [id, hash] : hashes)
        for (Invitation& invitation : settings.invitations)
            if (invitation.id == id) addMailLink(invitation, hash);
    putEntrySettings(settings, file);
    if (!writeSettings(run.site.poolFile, file, problem)) return refuse(run, problem + "; no mail was sent");
    return true;
}

std::string domainOf(const std::string& address) { return address.substr(address.find('@') + 1); }

MailPool mailPool(const MailRun& run) {
    MailPool pool;
    pool.poolName = cp437ToUtf8(run.site.poolName);
    const std::string& top = run.site.pool.poolText[topLineSlot];
    pool.topLine = top.empty() ? pool.poolName : cp437ToUtf8(trimmed(top));
    pool.deadline = run.site.settings.deadline;
    pool.sender = run.settings.from.name;
    return pool;
}

MailContent contentOf(const MailRun& run, const MailJob& job, const std::string& link, const PoolOutlook* outlook) {
    const MailPool pool = mailPool(run);
    const Invitation& invitation = *job.invitation;
    switch (job.kind) {
    case MailKind::invitation: return invitationMail(pool, invitation.name, link, gamesInBracket(run.site.pool));
    case MailKind::reminder: {
        const PlayerState state = playerState(run.site, invitation);
        return reminderMail(pool, invitation.name, link, run.order.now, state.saved ? state.saved->change : 0,
                            state.saved ? state.saved->at : 0, state.state == EntryState::atTerminal);
    }
    case MailKind::notice:
    case MailKind::final:
        return standingMail(pool, run.site.pool, *outlook, job.slot, job.placeTold, invitation.name, link);
    }
    return {};
}

// Each job's message built, handed on and recorded, one after the other; a record that cannot be
// written stops the run, so that nothing goes twice.
void sendJobs(MailRun& run, std::vector<MailJob>& jobs, const PoolOutlook* outlook) {
    if (!jobs.empty() && !mintLinks(run, jobs)) return;
    const std::string results = outlook ? resultsKey(run.site.pool) : "";
    for (const MailJob& job : jobs) {
        const Invitation& invitation = *job.invitation;
        const std::string link = job.token.empty() ? run.site.settings.baseUrl + "e/(a link made when it is sent)/"
                                                   : entryLink(run.site.settings.baseUrl, job.token);
        const MailContent content = contentOf(run, job, link, outlook);
        MailMessage message;
        message.from = run.settings.from;
        message.to = {invitation.name, invitation.email};
        message.subject = content.subject;
        message.text = content.text;
        message.date = run.order.now;
        message.offsetMinutes = run.site.settings.deadline.offsetMinutes;
        const std::string random = newEntryToken();
        message.messageId = utcStamp(run.order.now).substr(0, 10) + "." + random.substr(0, 20) + "@" +
                            domainOf(run.settings.from.address);
        // A mail program's "unsubscribe" opens the player's own page of the pool's mails.
        message.headers = {{"Auto-Submitted", "auto-generated"}, {"List-Unsubscribe", "<" + link + "mail>"}};
        if (job.kind == MailKind::invitation) {
            CalendarEvent event;
            event.uid = "deadline-" + std::to_string(invitation.id) + "-" + random.substr(20) + "@" +
                        domainOf(run.settings.from.address);
            event.stamp = run.order.now;
            event.at = run.site.settings.deadline.at;
            event.summary = "Picks close: " + cp437ToUtf8(run.site.poolName);
            event.description = "Your picks for the pool " + cp437ToUtf8(run.site.poolName) + ": " + link;
            event.url = link;
            message.calendar = calendarText(event);
            message.calendarFile = "deadline.ics";
        }
        const std::string text = messageText(message, "=_quintaro_" + random.substr(0, 16));
        const std::string kind = mailKindName(job.kind);
        if (run.order.way == MailWay::dryRun) {
            run.report.lines.push_back("would send the " + kind + " to " + who(invitation));
            if (!run.order.mboxFile.empty()) appendToMbox(run.order.mboxFile, mboxEntry(text, run.settings.from.address, run.order.now));
            continue;
        }
        const Handed handed = run.order.way == MailWay::mbox
                                  ? appendToMbox(run.order.mboxFile, mboxEntry(text, run.settings.from.address, run.order.now))
                                  : handToSendmail(run.settings.sendmail, text);
        MailRecord record;
        record.at = run.order.now;
        record.sent = handed.ok;
        record.invitation = invitation.id;
        record.name = invitation.name;
        record.address = invitation.email;
        record.kind = job.kind;
        record.results = job.kind == MailKind::notice || job.kind == MailKind::final ? results : "";
        record.place = outlook ? placeOf(run.site.pool, *outlook, job.slot) : 0;
        record.messageId = message.messageId;
        record.how = handed.ok ? (run.order.way == MailWay::mbox ? "mbox " + run.order.mboxFile : "sendmail") : handed.why;
        if (handed.ok) {
            ++run.report.handed;
            run.report.lines.push_back(std::string(run.order.way == MailWay::mbox ? "written: the " : "sent: the ") + kind +
                                       " to " + who(invitation));
        } else {
            ++run.report.failed;
            run.report.problems.push_back(printable(run.site.poolFile) + ": the " + kind + " to " + who(invitation) +
                                          " did not go: " + handed.why + "; the next run tries again");
        }
        if (int error = appendMailRecord(mailRecordFile(run.site.poolFile), record)) {
            run.report.problems.push_back(printable(mailRecordFile(run.site.poolFile)) + " cannot be written: " +
                                          recordFileFaultText(error) + "; no more mail was sent, so that none goes twice");
            run.report.refused = true;
            return;
        }
    }
}

// The sum line: how many went, failed, and who was left out and why.
void sumUp(MailRun& run, const std::string& what) {
    std::string sum = std::to_string(run.report.handed) + " " + what + (run.report.handed == 1 ? "" : "s") +
                      (run.order.way == MailWay::mbox ? " written to " + printable(run.order.mboxFile)
                       : run.order.way == MailWay::dryRun ? " not sent (a dry run)"
                                                          : " sent");
    if (run.order.way == MailWay::dryRun) sum = std::to_string(run.report.lines.size()) + " " + what +
                                                (run.report.lines.size() == 1 ? "" : "s") + " would go";
    if (run.report.failed) sum += ", " + std::to_string(run.report.failed) + " failed";
    run.report.lines.push_back(sum);
    for (const std::string& line : run.notSent) run.report.lines.push_back("  not mailed: " + line);
}

// since: the reminder's time; byHand: the organiser asked for it, so that only a reminder since
// counts (a timed one counts the invitation too: a player invited after it needs none).
std::vector<MailJob> reminderJobs(MailRun& run, bool all, std::int64_t since, bool byHand) {
    std::vector<MailJob> jobs;
    for (const Invitation& invitation : run.site.settings.invitations) {
        const PlayerState state = playerState(run.site, invitation);
        if (!all && state.state != EntryState::notYet) continue;
        if (!mailable(run, invitation, askedForNoMail(run.site, invitation))) continue;
        auto found = run.history.find(invitation.id);
        if (found != run.history.end() &&
            (byHand ? found->second.lastReminderAt : found->second.lastLinkMailAt) >= since)
            continue;   // had one since
        jobs.push_back({&invitation, MailKind::reminder, "", 0, 0});
    }
    return jobs;
}

// The start of the day of now, in the deadline's zone.
std::int64_t startOfDay(std::int64_t now, int offsetMinutes) {
    const std::int64_t local = now + offsetMinutes * 60;
    const std::int64_t day = (local >= 0 ? local : local - 86399) / 86400;
    return day * 86400 - offsetMinutes * 60;
}

void remindSince(MailRun& run, bool all, std::int64_t since, bool byHand) {
    std::vector<MailJob> jobs = reminderJobs(run, all, since, byHand);
    sendJobs(run, jobs, nullptr);
    sumUp(run, "reminder");
}

void notify(MailRun& run) {
    const std::string results = resultsKey(run.site.pool);
    PoolSettings file;
    PoolMoney money;
    std::string problem;
    if (!readPoolSettings(run.site.poolFile, file, problem) || !readPoolMoney(file, money, problem)) {
        refuse(run, problem);
        return;
    }
    const PoolOutlook outlook = calculateOutlook(run.site.pool, false, money);
    const MailKind kind = outlook.finished ? MailKind::final : MailKind::notice;
    std::vector<MailJob> jobs;
    for (const Invitation& invitation : run.site.settings.invitations) {
        std::string cp437, ignored;
        const std::vector<int> slots = utf8ToCp437(invitation.name, cp437, ignored) ? slotsCalled(run.site.pool, cp437)
                                                                                    : std::vector<int>{};
        if (slots.empty() || slots.front() > outlook.players) {
            run.notSent.push_back(printable(invitation.name) + ": not in the pool");
            continue;
        }
        if (!mailable(run, invitation, askedForNoMail(run.site, invitation))) continue;
        auto found = run.history.find(invitation.id);
        if (found != run.history.end() && found->second.told(results)) continue;
        jobs.push_back({&invitation, kind, "", slots.front(),
                        found != run.history.end() ? found->second.lastPlaceTold : 0});
    }
    sendJobs(run, jobs, &outlook);
    sumUp(run, outlook.finished ? "final standing" : "standing");
}

// Why there is nothing to tell of the standings just now; empty when there is.
std::string noStandingsYet(const EntrySite& site, std::int64_t now) {
    if (now < site.settings.deadline.at)
        return "the entries close " + deadlineInWords(site.settings.deadline) + "; the standings are mailed after that";
    if (!site.poolProblem.empty()) return site.poolProblem;
    if (resultsKey(site.pool).empty()) return "no game has a result yet: nothing to tell";
    return "";
}

}   // namespace

std::int64_t dueReminderTime(const Deadline& deadline, const std::vector<std::int64_t>& remindBefore, std::int64_t now) {
    if (now >= deadline.at) return -1;
    std::int64_t due = -1;
    for (std::int64_t before : remindBefore)
        if (deadline.at - before <= now) due = std::max(due, deadline.at - before);
    return due;
}

std::string resultsKey(const StoredPool& pool) {
    std::string state;
    int decided = 0;
    for (int g = 1; g <= gamesInTables(pool); ++g) {
        state += pool.gameTable(g, winnerColumn) + "\n";
        decided += !pool.gameTable(g, winnerColumn).empty();
    }
    if (decided == 0) return "";
    return std::to_string(decided) + "-" + sha256Hex(state + pool.poolText[resultSlot]).substr(0, 12);
}

std::vector<int> invitationsMailed(const std::string& poolFile) {
    MailRecords records;
    std::string problem;
    std::vector<int> ids;
    if (!readMailRecords(mailRecordFile(poolFile), records, problem)) return ids;
    for (const auto& [id, history] : records.history())
        if (history.invitationSent) ids.push_back(id);
    return ids;
}

MailReport mailInvitations(EntrySite& site, const std::vector<InvitationToMail>& invitations, const MailOrder& order) {
    MailLock lock(site.poolFile);
    MailRun run{site, order, {}, {}, {}, {}, {}};
    if (!prepare(run, lock)) return run.report;
    std::vector<MailJob> jobs;
    for (const InvitationToMail& wanted : invitations)
        for (const Invitation& invitation : site.settings.invitations) {
            if (invitation.id != wanted.id) continue;
            auto found = run.history.find(invitation.id);
            if (found != run.history.end() && found->second.invitationSent) continue;
            if (mailable(run, invitation, false)) jobs.push_back({&invitation, MailKind::invitation, wanted.token, 0, 0});
        }
    sendJobs(run, jobs, nullptr);
    sumUp(run, "invitation");
    return run.report;
}

MailReport remindPlayers(EntrySite& site, bool all, const MailOrder& order) {
    MailLock lock(site.poolFile);
    MailRun run{site, order, {}, {}, {}, {}, {}};
    if (!prepare(run, lock)) return run.report;
    if (order.now >= site.settings.deadline.at) {
        run.report.lines.push_back("the entries closed " + deadlineInWords(site.settings.deadline) + ": no reminders");
        return run.report;
    }
    remindSince(run, all, startOfDay(order.now, site.settings.deadline.offsetMinutes), true);
    return run.report;
}

MailReport notifyPlayers(EntrySite& site, const MailOrder& order) {
    MailLock lock(site.poolFile);
    MailRun run{site, order, {}, {}, {}, {}, {}};
    if (!prepare(run, lock)) return run.report;
    if (std::string why = noStandingsYet(site, order.now); !why.empty()) {
        run.report.lines.push_back(why);
        return run.report;
    }
    notify(run);
    return run.report;
}

MailReport dueMails(EntrySite& site, const MailOrder& order) {
    MailLock lock(site.poolFile);
    MailRun run{site, order, {}, {}, {}, {}, {}};
    if (!prepare(run, lock)) return run.report;
    const std::int64_t reminderTime = dueReminderTime(site.settings.deadline, run.settings.remindBefore, order.now);
    if (reminderTime >= 0) {
        remindSince(run, false, reminderTime, false);
        return run.report;
    }
    if (order.now < site.settings.deadline.at) {
        std::int64_t next = -1;
        for (std::int64_t before : run.settings.remindBefore)
            if (const std::int64_t at = site.settings.deadline.at - before; at > order.now && (next < 0 || at < next)) next = at;
        run.report.lines.push_back(next < 0 ? std::string("no reminder is due before the deadline")
                                            : "no reminder is due yet: the next at " +
                                                  dateAndTimeInWords(next, site.settings.deadline.offsetMinutes, false));
        return run.report;
    }
    if (std::string why = noStandingsYet(site, order.now); !why.empty()) {
        run.report.lines.push_back(why);
        return run.report;
    }
    if (fileIdentity(site.poolFile).modifiedSeconds > order.now - resultsSettleSeconds) {
        run.report.lines.push_back("the pool file changed less than " + std::to_string(resultsSettleSeconds / 60) +
                                   " minutes ago: the standings go at a later run");
        return run.report;
    }
    notify(run);
    return run.report;
}
