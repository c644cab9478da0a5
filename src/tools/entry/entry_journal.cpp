#include "tools/entry/entry_journal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/entry/record_file.h"
#include "platform/csv.h"
#include "platform/safe_file.h"
#include "platform/utf8.h"
#include "poolfile/pool_deadline.h"
#include "poolfile/pool_settings.h"

namespace {

// A record line begins with this, then its fields; the file's first line says what it is.
constexpr std::string_view recordMark = "J1";
constexpr std::string_view journalHeader =
    "# quintaro-entry journal: one record a line, tab-separated, percent-escaped, hash last\n";
constexpr std::size_t fieldsPerRecord = 7 + bracketGames + 1;   // after the mark, before the hash
// A record is a few hundred bytes; a line longer than this is no record and is not kept whole.
constexpr std::size_t longestLine = 64 * 1024;
constexpr std::size_t damagedLinesKept = 20;

// The older CSV journal.
constexpr std::size_t olderFieldsPerRecord = 6 + bracketGames + 1;

bool knownEvent(std::string_view event) {
    return event == "saved" || event == "applied" || event == "refused" || event == "closed" || event == "mail";
}

bool recordMakesSense(const JournalRecord& record) {
    if (record.event == "closed") {
        Deadline deadline;
        return parseDeadline(record.reason, deadline);
    }
    if (record.event == "mail") return !record.name.empty() && (record.reason == "off" || record.reason == "on");
    return !record.name.empty() && record.change > 0;
}

// The texts of a record's fields, in the order both forms of the journal have them: the event
// second, the name where given, the guess three fields after it, the picks, the reason last.
void takeTexts(JournalRecord& record, const std::vector<std::string>& f, std::size_t nameAt) {
    record.event = f[1];
    record.name = f[nameAt];
    record.guess = f[nameAt + 3];
    for (std::size_t g = 0; g < bracketGames; ++g) record.picks[g] = f[nameAt + 4 + g];
    record.reason = f.back();
}

bool readJournalLine(std::string_view line, JournalRecord& record) {
    std::vector<std::string> f;
    if (!readRecordLine(line, recordMark, fieldsPerRecord, f)) return false;
    record = JournalRecord{};
    if (!parseUtcStamp(f[0], record.at) || !knownEvent(f[1])) return false;
    if (!f[2].empty() && !wholeNumber(f[2], record.invitation)) return false;
    if (!f[4].empty() && !wholeNumber(f[4], record.change)) return false;
    if (!f[5].empty() && !wholeNumber(f[5], record.slot)) return false;
    takeTexts(record, f, 3);
    return recordMakesSense(record);
}

// A line of the CSV journal of before, read on its own: a quote it leaves open ends with it.
// That journal wrote every field with the spreadsheet guard, which comes off here.
bool readOlderLine(std::string_view line, JournalRecord& record) {
    CsvTable table = readCsv(line);
    if (!table.fault.empty() || table.records.size() != 1) return false;
    std::vector<std::string> f = table.records[0].fields;
    if (f.size() != olderFieldsPerRecord) return false;
    for (std::string& field : f) {
        if (!isUtf8(field)) return false;
        if (field.starts_with('\'') && startsLikeAFormula(field)) field.erase(0, 1);
    }
    record = JournalRecord{};
    if (!parseUtcStamp(f[0], record.at) || (f[1] != "saved" && f[1] != "applied" && f[1] != "refused") ||
        !wholeNumber(f[3], record.change) || (!f[4].empty() && !wholeNumber(f[4], record.slot)))
        return false;
    takeTexts(record, f, 2);
    return recordMakesSense(record);
}

// Reads the lines of the journal as they come, each on its own.
class LineReader {
public:
    LineReader(JournalState& state, const std::map<std::string, int>& idsByName, JournalFaults& faults)
        : state(state), idsByName(idsByName), faults(faults) {}

    void take(std::string_view bytes) {
        faults.bytes += static_cast<std::int64_t>(bytes.size());
        while (!bytes.empty()) {
            std::size_t end = bytes.find('\n');
            std::string_view piece = bytes.substr(0, end);
            if (!tooLong) {
                if (pending.size() + piece.size() > longestLine) {
                    tooLong = true;
                    pending.clear();
                } else {
                    pending.append(piece);
                }
            }
            if (end == std::string_view::npos) return;
            endLine();
            bytes.remove_prefix(end + 1);
        }
    }

    void finish() {
        if (!pending.empty() || tooLong) faults.tornLine = line;
    }

private:
    void endLine() {
        std::string_view text = pending;
        if (text.ends_with('\r')) text.remove_suffix(1);
        JournalRecord record;
        bool good = false;
        if (tooLong) {
            good = false;
        } else if (text.empty() || text.starts_with('#')) {
            good = true;   // the header of the journal, or a note
        } else if (text.starts_with(recordMark) && text.size() > recordMark.size() && text[recordMark.size()] == '\t') {
            good = readJournalLine(text, record);
            if (good) noteRecord(state, record, idsByName);
        } else if (line == 1 && text.starts_with("time,event,name,change,")) {
            good = faults.olderFormat = true;   // the CSV journal's header
        } else if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
            good = readOlderLine(text, record);
            if (good) {
                faults.olderFormat = true;
                noteRecord(state, record, idsByName);
            }
        }
        if (!good) {
            if (faults.damagedLines.size() < damagedLinesKept) faults.damagedLines.push_back(line);
            ++faults.damagedCount;
        }
        pending.clear();
        tooLong = false;
        ++line;
    }

    JournalState& state;
    const std::map<std::string, int>& idsByName;
    JournalFaults& faults;
    std::string pending;
    bool tooLong = false;
    int line = 1;
};

}   // namespace

std::string journalFile(const std::string& poolFile) {
    std::string settings = poolSettingsFile(poolFile);
    return settings.substr(0, settings.size() - 5) + ".entries";   // beside it, as the settings are
}

JournalRecord recordOf(int invitation, const std::string& name, const char* event, int change, std::int64_t at) {
    JournalRecord record;
    record.at = at;
    record.event = event;
    record.invitation = invitation;
    record.name = name;
    record.change = change;
    return record;
}

std::string idKey(int invitation) {
    std::string key = "#";
    return key.append(std::to_string(invitation));
}

std::string playerKey(const JournalRecord& record, const std::map<std::string, int>& idsByName) {
    if (record.invitation > 0) return idKey(record.invitation);
    auto found = idsByName.find(record.name);
    return found != idsByName.end() && found->second > 0 ? idKey(found->second) : record.name;
}

void noteRecord(PlayerJournal& player, const JournalRecord& record) {
    if (record.event == "mail") {
        player.mailChoice = record;   // the player's last word stands
    } else if (record.event == "saved" && record.change > player.lastSave.change) {
        player.previousSave = player.lastSave;
        player.lastSave = record;
    } else if (record.event == "applied" && record.change >= player.appliedChange) {
        player.appliedChange = record.change;
        player.appliedSlot = record.slot;
        player.appliedAt = record.at;
        if (player.lastSave.change == record.change) player.appliedSave = player.lastSave;
        else if (player.previousSave.change == record.change) player.appliedSave = player.previousSave;
    } else if (record.event == "refused" && record.change >= player.refusedChange) {
        player.refusedChange = record.change;
        player.refusal = record.reason;
        player.refusedAt = record.at;
    }
}

void noteRecord(JournalState& state, const JournalRecord& record, const std::map<std::string, int>& idsByName) {
    if (record.event == "closed") {
        state.closed = true;
        state.closedAt = record.at;
        state.closedDeadline = record.reason;
        return;
    }
    noteRecord(state.players[playerKey(record, idsByName)], record);
}

JournalState readJournalText(std::string_view text, const std::map<std::string, int>& idsByName,
                             JournalFaults& faults) {
    faults = JournalFaults{};
    JournalState state;
    LineReader reader(state, idsByName, faults);
    reader.take(text);
    reader.finish();
    return state;
}

JournalState readJournal(const std::string& file, const std::map<std::string, int>& idsByName, JournalFaults& faults) {
    faults = JournalFaults{};
    JournalState state;
    int handle = -1;
    if (int error = openRecordFile(file, O_RDONLY, handle)) {
        if (error != ENOENT) faults.error = error;
        return state;
    }
    LineReader reader(state, idsByName, faults);
    std::string buffer(256 * 1024, '\0');
    for (;;) {
        ssize_t got = ::read(handle, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            faults.error = errno;
            break;
        }
        if (got == 0) break;
        reader.take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    ::close(handle);
    reader.finish();
    return state;
}

std::string journalLine(const JournalRecord& record) {
    std::vector<std::string> fields = {utcStamp(record.at),
                                       record.event,
                                       record.invitation > 0 ? std::to_string(record.invitation) : "",
                                       record.name,
                                       record.change > 0 ? std::to_string(record.change) : "",
                                       record.slot > 0 ? std::to_string(record.slot) : "",
                                       record.guess};
    fields.insert(fields.end(), record.picks.begin(), record.picks.end());
    fields.push_back(record.reason);
    return recordLine(recordMark, fields);
}

int appendJournal(const std::string& file, const std::vector<JournalRecord>& records, bool sync) {
    std::string lines;
    for (const JournalRecord& record : records) lines += journalLine(record);
    return appendRecordLines(file, journalHeader, lines, sync);
}

int syncJournal(const std::string& file) {
    int handle = -1;
    if (int error = openRecordFile(file, O_RDONLY, handle)) return error;
    int error = ::fdatasync(handle) == 0 ? 0 : errno;
    ::close(handle);
    return error;
}

std::vector<JournalRecord> foldedRecords(const JournalState& state) {
    std::vector<JournalRecord> records;
    for (const auto& [key, player] : state.players) {
        const JournalRecord& last = player.lastSave;
        if (player.appliedSave.change > 0 && player.appliedSave.change != last.change)
            records.push_back(player.appliedSave);
        if (last.change > 0) records.push_back(last);
        if (!player.mailChoice.event.empty()) records.push_back(player.mailChoice);
        // The name and the invitation of whichever record the player has.
        const JournalRecord& of = last.change > 0 ? last : player.appliedSave;
        if (of.name.empty()) continue;
        if (player.appliedChange > 0) {
            records.push_back(recordOf(of.invitation, of.name, "applied", player.appliedChange, player.appliedAt));
            records.back().slot = player.appliedSlot;
        }
        if (player.refusedChange > player.appliedChange) {
            records.push_back(recordOf(of.invitation, of.name, "refused", player.refusedChange, player.refusedAt));
            records.back().reason = player.refusal;
        }
    }
    if (state.closed) {
        JournalRecord closed;
        closed.at = state.closedAt;
        closed.event = "closed";
        closed.reason = state.closedDeadline;
        records.push_back(closed);
    }
    return records;
}

int foldJournal(const std::string& file, const JournalState& state) {
    std::string text(journalHeader);
    for (const JournalRecord& record : foldedRecords(state)) text += journalLine(record);
    // The folded file takes the place of the journal as the pool file's save takes the pool's:
    // never through another user's link, never in part.
    int handle = -1;
    int error = openRecordFile(file, O_RDONLY, handle);
    if (handle >= 0) ::close(handle);
    if (error != 0 && error != ENOENT) return error;
    ReplaceOptions options;
    options.ownLinksOnly = true;
    return replaceFileSafely(file, text, options).error;
}

std::string journalFaultText(int error) { return recordFileFaultText(error); }
