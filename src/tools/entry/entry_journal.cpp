#include "tools/entry/entry_journal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/csv.h"
#include "platform/safe_file.h"
#include "platform/tool_text.h"
#include "platform/utf8.h"
#include "platform/whole_file.h"
#include "poolfile/pool_deadline.h"

namespace {

// Each save is a line of a few hundred bytes; a season of 128 players changing their picks
// stays far below this.
constexpr std::size_t longestJournal = 64u << 20;
constexpr std::size_t fieldsPerRecord = 6 + bracketGames + 1;

std::string headerLine() {
    std::string line = "time,event,name,change,slot,guess";
    for (int g = 1; g <= bracketGames; ++g) line += ",pick_" + std::to_string(g);
    return line + ",reason\r\n";
}

bool wholeNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}   // namespace

std::string journalFile(const std::string& poolFile) { return poolFile + ".entries"; }

std::string journalLine(const JournalRecord& record) {
    std::vector<std::string> fields = {utcStamp(record.at),
                                       record.event,
                                       record.name,
                                       std::to_string(record.change),
                                       record.slot ? std::to_string(record.slot) : std::string(),
                                       record.guess};
    fields.insert(fields.end(), record.picks.begin(), record.picks.end());
    fields.push_back(record.reason);
    std::string line;
    for (const std::string& field : fields) {
        if (!line.empty()) line += ',';
        line += csvField(field);
    }
    line += "\r\n";
    return line;
}

JournalRead readJournalText(std::string_view text) {
    JournalRead read;
    // A line the disk never saw the end of: everything after the last line end.
    std::size_t end = text.rfind('\n');
    std::string_view whole = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    if (whole.size() < text.size()) {
        read.tornLine = 1;
        for (char c : whole) read.tornLine += c == '\n';
    }
    CsvTable table = readCsv(whole);
    if (!table.fault.empty()) read.damagedLines.push_back(table.faultLine);
    for (const CsvRecord& row : table.records) {
        if (row.line == 1 && !row.fields.empty() && row.fields[0] == "time") continue;   // the header
        JournalRecord record;
        const auto& f = row.fields;
        bool good = f.size() == fieldsPerRecord && parseUtcStamp(f[0], record.at) &&
                    (f[1] == "saved" || f[1] == "applied" || f[1] == "refused") && !f[2].empty() &&
                    wholeNumber(f[3], record.change) && record.change > 0 &&
                    (f[4].empty() || wholeNumber(f[4], record.slot));
        for (const std::string& field : f) good = good && isUtf8(field);
        if (!good) {
            read.damagedLines.push_back(row.line);
            continue;
        }
        record.event = f[1];
        record.name = f[2];
        record.guess = f[5];
        for (int g = 0; g < bracketGames; ++g)
            record.picks[static_cast<std::size_t>(g)] = f[static_cast<std::size_t>(6 + g)];
        record.reason = f[fieldsPerRecord - 1];
        read.records.push_back(std::move(record));
    }
    return read;
}

JournalRead readJournal(const std::string& file) {
    std::string bytes;
    WholeFileRead whole = readWholeFile(file, bytes, longestJournal);
    JournalRead read;
    if (whole.error == ENOENT) return read;
    if (whole.error || whole.tooLarge) {
        read.error = whole.error ? whole.error : EFBIG;
        return read;
    }
    return readJournalText(bytes);
}

int appendJournal(const std::string& file, const std::vector<JournalRecord>& records, bool sync) {
    int handle = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0640);
    if (handle < 0) return errno;
    std::string text;
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        int error = errno;
        ::close(handle);
        return error;
    }
    if (info.st_size == 0) {
        text = headerLine();
    } else {
        // A torn last line stays as it is, and the new records start on a line of their own.
        char last = 0;
        if (::pread(handle, &last, 1, info.st_size - 1) == 1 && last != '\n') text = "\r\n";
    }
    for (const JournalRecord& record : records) text += journalLine(record);
    if (!writeAll(handle, text)) {
        int error = errno;
        ::close(handle);
        return error;
    }
    int error = !sync || ::fdatasync(handle) == 0 ? 0 : errno;
    if (::close(handle) != 0 && error == 0) error = errno;
    return error;
}

int syncJournal(const std::string& file) {
    int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) return errno;
    int error = ::fdatasync(handle) == 0 ? 0 : errno;
    ::close(handle);
    return error;
}

void noteRecord(PlayerJournal& player, const JournalRecord& record) {
    if (record.event == "saved" && record.change > player.lastSave.change) {
        player.lastSave = record;
    } else if (record.event == "applied" && record.change >= player.appliedChange) {
        player.appliedChange = record.change;
        player.appliedSlot = record.slot;
    } else if (record.event == "refused" && record.change >= player.refusedChange) {
        player.refusedChange = record.change;
        player.refusal = record.reason;
    }
}

std::map<std::string, PlayerJournal> playersInJournal(const std::vector<JournalRecord>& records) {
    std::map<std::string, PlayerJournal> players;
    for (const JournalRecord& record : records) noteRecord(players[record.name], record);
    return players;
}
