#include "tools/entry/mail_record.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "tools/entry/record_file.h"
#include "platform/safe_file.h"
#include "poolfile/pool_deadline.h"
#include "poolfile/pool_settings.h"

namespace {

constexpr std::string_view recordMark = "M1";
constexpr std::string_view recordHeader =
    "# quintaro-entry mail: one message a line, tab-separated, percent-escaped, hash last\n";
constexpr std::size_t fieldsPerRecord = 10;
// A pool's season is a few thousand messages; a file far longer is no record of this tool's.
constexpr std::size_t longestRecord = 64u << 20;

const MailKind kinds[] = {MailKind::invitation, MailKind::reminder, MailKind::notice, MailKind::final};

bool readLine(std::string_view line, MailRecord& record) {
    std::vector<std::string> f;
    if (!readRecordLine(line, recordMark, fieldsPerRecord, f)) return false;
    record = MailRecord{};
    if (!parseUtcStamp(f[0], record.at) || (f[1] != "sent" && f[1] != "failed")) return false;
    record.sent = f[1] == "sent";
    if (!wholeNumber(f[2], record.invitation) || record.invitation <= 0) return false;
    record.name = f[3];
    record.address = f[4];
    bool known = false;
    for (MailKind kind : kinds)
        if (f[5] == mailKindName(kind)) record.kind = kind, known = true;
    if (!known) return false;
    record.results = f[6];
    if (!f[7].empty() && !wholeNumber(f[7], record.place)) return false;
    record.messageId = f[8];
    record.how = f[9];
    return true;
}

}   // namespace

const char* mailKindName(MailKind kind) {
    switch (kind) {
    case MailKind::invitation: return "invitation";
    case MailKind::reminder: return "reminder";
    case MailKind::notice: return "notice";
    case MailKind::final: return "final";
    }
    return "";
}

bool MailHistory::told(const std::string& results) const {
    return std::find(resultsTold.begin(), resultsTold.end(), results) != resultsTold.end();
}

std::map<int, MailHistory> MailRecords::history() const {
    std::map<int, MailHistory> byInvitation;
    for (const MailRecord& record : records) {
        MailHistory& history = byInvitation[record.invitation];
        if (!record.sent) {
            history.lastFailed = &record;
            continue;
        }
        history.lastSent = &record;
        history.lastFailed = nullptr;
        if (record.kind == MailKind::invitation) history.invitationSent = true;
        if (record.kind == MailKind::invitation || record.kind == MailKind::reminder)
            history.lastLinkMailAt = std::max(history.lastLinkMailAt, record.at);
        if (record.kind == MailKind::reminder) history.lastReminderAt = std::max(history.lastReminderAt, record.at);
        if (record.kind == MailKind::notice || record.kind == MailKind::final) {
            history.resultsTold.push_back(record.results);
            history.lastPlaceTold = record.place;
        }
    }
    return byInvitation;
}

std::string mailRecordFile(const std::string& poolFile) {
    std::string settings = poolSettingsFile(poolFile);
    return settings.substr(0, settings.size() - 5) + ".mail";
}

std::string mailLockFile(const std::string& poolFile) {
    const std::string file = mailRecordFile(poolFile);
    const std::size_t slash = file.find_last_of('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return file.substr(0, nameAt) + "." + file.substr(nameAt) + ".lock";
}

MailRecords mailRecordsOfText(const std::string& text) {
    MailRecords records;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool torn = end == std::string::npos;
        std::string_view line(text.data() + start, (torn ? text.size() : end) - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        MailRecord record;
        if (!line.empty() && !line.starts_with('#')) {
            if (!torn && readLine(line, record)) records.records.push_back(record);
            else ++records.damagedLines;
        }
        if (torn) break;
        start = end + 1;
    }
    return records;
}

bool readMailRecords(const std::string& file, MailRecords& records, std::string& problem) {
    records = MailRecords{};
    int handle = -1;
    if (int error = openRecordFile(file, O_RDONLY, handle)) {
        if (error == ENOENT) return true;
        problem = file + " cannot be read: " + recordFileFaultText(error);
        return false;
    }
    std::string text, buffer(64 * 1024, '\0');
    for (;;) {
        ssize_t got = ::read(handle, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || text.size() > longestRecord) {
            problem = file + (got < 0 ? " cannot be read: " + std::string(std::strerror(errno)) : " is longer than any record of mails");
            ::close(handle);
            return false;
        }
        if (got == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(handle);
    records = mailRecordsOfText(text);
    return true;
}

std::string mailRecordLine(const MailRecord& record) {
    return recordLine(recordMark, {utcStamp(record.at), record.sent ? "sent" : "failed", std::to_string(record.invitation),
                                   record.name, record.address, mailKindName(record.kind), record.results,
                                   record.place > 0 ? std::to_string(record.place) : "", record.messageId, record.how});
}

int appendMailRecord(const std::string& file, const MailRecord& record) {
    return appendRecordLines(file, recordHeader, mailRecordLine(record));
}

MailLock::MailLock(const std::string& poolFile) {
    int error = 0;
    switch (takeFileLock(mailLockFile(poolFile), handle, &error, 0640)) {
    case FileLockResult::taken: break;
    case FileLockResult::heldElsewhere:
        why = "another quintaro-entry is sending this pool's mails just now; nothing was sent";
        handle = -1;
        break;
    case FileLockResult::unavailable:
        why = "the mail lock " + mailLockFile(poolFile) + " cannot be taken: " + std::strerror(error);
        handle = -1;
        break;
    }
}

MailLock::~MailLock() {
    if (handle >= 0) releaseFileLock(handle);
}
