// The pool's mail commands over the entry site: who is due which message (invite --send, remind,
// notify, due), a fresh link for each mail minted and its hash kept under the pool's lock before
// anything goes, then each message handed on and recorded as it goes. A message that fails is
// reported, leaves the others, and is due again at the next run. The clock is a plain number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/entry/entry_server.h"
#include "tools/entry/mail_record.h"
#include "tools/entry/mail_settings.h"

enum class MailWay { sendmail, mbox, dryRun };
struct MailOrder {
    MailWay way = MailWay::sendmail;
    std::string mboxFile;      // mbox: where the messages go
    std::int64_t now = 0;
};

struct MailReport {
    std::vector<std::string> lines;      // for standard output: one per message, then the sum
    std::vector<std::string> problems;   // for standard error: failures and refusals
    int handed = 0, failed = 0;
    bool refused = false;                // nothing was tried
    bool allWent() const { return !refused && failed == 0; }
};

// An invitation to mail: its id, and the token invite has just made for it (empty: a fresh link
// is made, for an invitation whose mail never went).
struct InvitationToMail {
    int id = 0;
    std::string token;
};
MailReport mailInvitations(EntrySite& site, const std::vector<InvitationToMail>& invitations, const MailOrder& order);
// Before the deadline, to every invited player who has not entered (all: everyone who may still
// change) and has had no reminder since the start of the day, in the deadline's zone.
MailReport remindPlayers(EntrySite& site, bool all, const MailOrder& order);
// After the deadline and a result, each player in the pool their standing once per state of the
// results; the final standing once every game is decided.
MailReport notifyPlayers(EntrySite& site, const MailOrder& order);
// What the timer runs: the reminder of the latest reminder time passed (to those who have not
// entered and have had no invitation or reminder since it), and the notices once the pool file
// has stood unchanged for resultsSettleSeconds, so that a round entered game by game at the
// terminal gives one notice.
constexpr std::int64_t resultsSettleSeconds = 10 * 60;
MailReport dueMails(EntrySite& site, const MailOrder& order);

// The reminder time due at now: the latest of the deadline less each of remindBefore that has
// passed while the deadline has not; -1 for none.
std::int64_t dueReminderTime(const Deadline& deadline, const std::vector<std::int64_t>& remindBefore, std::int64_t now);
// What tells one state of the results from another: the winners of the games and the
// tie-breaker's answer. Empty while nothing is decided.
std::string resultsKey(const StoredPool& pool);
// The invitations whose invitation mail went, by id, from the record beside the pool.
std::vector<int> invitationsMailed(const std::string& poolFile);
