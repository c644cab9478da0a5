// The record of the pool's mails, NAME.mail beside the pool file: one line for each message
// handed to sendmail (or written to an mbox) and for each that failed, in the entry tool's record
// lines, appended and synced as each message goes, under the pool's mail lock
// (.NAME.mail.lock), which one mail command at a time holds. What a player was sent and when, so
// that a run sends only what is missing; and the place each notice told, for the next one's change.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class MailKind { invitation, reminder, notice, final };
// "invitation", "reminder", "notice", "final".
const char* mailKindName(MailKind kind);

struct MailRecord {
    std::int64_t at = 0;     // seconds since 1970 UTC
    bool sent = false;       // handed on; else failed
    int invitation = 0;      // the invitation's id in NAME.conf
    std::string name, address;   // as invited (UTF-8), for whoever reads the file
    MailKind kind = MailKind::invitation;
    std::string results;     // notice, final: the state of the results it told of (resultsKey)
    int place = 0;           // notice, final: the place it told
    std::string messageId;
    std::string how;         // sent: "sendmail" or "mbox FILE"; failed: why
};

// What the records come to for one invitation.
struct MailHistory {
    const MailRecord* lastSent = nullptr;      // the latest message handed on
    const MailRecord* lastFailed = nullptr;    // the latest failure, when none went after it
    bool invitationSent = false;
    std::int64_t lastLinkMailAt = -1;          // the latest invitation or reminder handed on
    std::int64_t lastReminderAt = -1;          // the latest reminder handed on
    std::vector<std::string> resultsTold;      // the results of every notice handed on
    int lastPlaceTold = 0;                     // the place of the latest notice handed on, 0: none
    bool told(const std::string& results) const;
};

struct MailRecords {
    std::vector<MailRecord> records;   // in file order
    int damagedLines = 0;              // lines that are no record (a line cut short), ignored
    // By invitation id; the pointers are into records.
    std::map<int, MailHistory> history() const;
};

// NAME.mail beside the file the pool's name leads to, as the settings file is.
std::string mailRecordFile(const std::string& poolFile);
// The lock file of the pool's mail commands.
std::string mailLockFile(const std::string& poolFile);
// A missing file is no mails yet. False, with the reason, when it cannot be read.
bool readMailRecords(const std::string& file, MailRecords& records, std::string& problem);
MailRecords mailRecordsOfText(const std::string& text);
std::string mailRecordLine(const MailRecord& record);
// Appends and syncs the record. 0 or the error number (recordFileFaultText).
int appendMailRecord(const std::string& file, const MailRecord& record);

// One mail command at a time for a pool: held from reading the record to the last line appended.
class MailLock {
public:
    explicit MailLock(const std::string& poolFile);
    ~MailLock();
    MailLock(const MailLock&) = delete;
    MailLock& operator=(const MailLock&) = delete;
    bool taken() const { return handle >= 0; }
    const std::string& refusal() const { return why; }

private:
    int handle = -1;
    std::string why;
};
