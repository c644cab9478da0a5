#include "roster/player_rows.h"

#include <algorithm>

#include "model/number_text.h"
#include "platform/csv.h"
#include "platform/utf8.h"
#include "roster/header_fit.h"
#include "roster/timestamps.h"

namespace {

// The line of the first byte that is not UTF-8, 0 when the whole text is.
int firstLineNotUtf8(std::string_view text) {
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++line;
        if (nextCodePoint(text, i) < 0) return line;
    }
    return 0;
}

// A cell as a row holds it: blanks around it dropped, and the quote export writes before a text
// a spreadsheet would run as a formula taken off again; "" for a column the record lacks.
std::string cellOf(const CsvRecord& record, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= record.fields.size()) return "";
    std::string text = trimmed(record.fields[static_cast<std::size_t>(column)]);
    if (text.starts_with('\'') && startsLikeAFormula(text)) text.erase(0, 1);
    return text;
}

// The records after the header, without the blank lines a spreadsheet leaves at the end.
std::vector<const CsvRecord*> recordsOfRows(const CsvTable& table) {
    std::vector<const CsvRecord*> records;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        const CsvRecord& record = table.records[r];
        if (std::any_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return !f.empty(); }))
            records.push_back(&record);
    }
    return records;
}

// The records in the order the Timestamp column says they came in; a stamp that cannot be read,
// or dates that leave the order in doubt, are errors.
void putInTimeOrder(std::vector<const CsvRecord*>& records, int column, const std::string& label, int headerLine,
                    RowMessages& said) {
    std::vector<std::string> stamps;
    for (const CsvRecord* record : records) stamps.push_back(cellOf(*record, column));
    TimeOrder read = timeOrderOf(stamps);
    const std::string shown = shownValue(label);
    for (std::size_t k : read.unreadable)
        said.fail(records[k]->line,
                  shown + " " + quotedValue(stamps[k]) + ": not a date and time such as 2026-12-01 10:02:11");
    if (read.doubt == TimeOrder::dayAndMonthMixed)
        said.fail(headerLine, shown + ": some dates can only be day first and others only month first");
    else if (read.doubt == TimeOrder::dayOrMonthFirst)
        said.fail(headerLine, shown + ": the dates could be day first or month first, and the two give "
                                      "another order; write them year first, as 2026-12-01 10:02:11");
    std::vector<const CsvRecord*> inTime;
    for (std::size_t k : read.order) inTime.push_back(records[k]);
    records = std::move(inTime);
}

}   // namespace

bool rowsFromCsv(const StoredPool& pool, std::string_view csv, const std::string& source,
                 const ImportOptions& options, PlayerRows& rows) {
    rows = PlayerRows{};
    RowMessages& said = rows.said;
    said.source = source;
    if (int line = firstLineNotUtf8(csv)) {
        said.fail(line, "not UTF-8 text: save the file as \"CSV UTF-8\" (in LibreOffice: Text CSV with the character set "
                        "Unicode (UTF-8)) and import that");
        return false;
    }
    // A form for a pool of 128 players, each sending changes, stays far below these; a file beyond
    // them is no list of players, however few bytes its cells take.
    CsvTable table = readCsv(csv, csvSeparator(csv), CsvLimits{5000, 200000});
    if (!table.fault.empty()) {
        said.fail(table.faultLine, table.fault);
        return false;
    }
    if (table.records.empty()) {
        said.errors.push_back({0, source + ": empty: the first line must name the columns"});
        return false;
    }

    const CsvRecord& header = table.records[0];
    std::vector<std::string> labels;
    for (std::size_t c = 0; c < header.fields.size(); ++c) labels.push_back(cellOf(header, static_cast<int>(c)));
    FormColumns columns = fitColumns(pool, labels, header.line, options, said);
    if (!columns.complete) return false;
    auto labelOf = [&](int column) { return column >= 0 ? labels[static_cast<std::size_t>(column)] : std::string(); };
    rows.nameLabel = labelOf(columns.name);
    rows.guessLabel = labelOf(columns.guess);
    for (std::size_t g = 1; g < columns.pick.size(); ++g) rows.pickLabels.push_back(labelOf(columns.pick[g]));

    std::vector<const CsvRecord*> records = recordsOfRows(table);
    if (columns.time >= 0) putInTimeOrder(records, columns.time, labelOf(columns.time), header.line, said);
    for (const CsvRecord* record : records) {
        PlayerRow row;
        row.line = record->line;
        row.name = cellOf(*record, columns.name);
        row.guess = cellOf(*record, columns.guess);
        for (std::size_t g = 1; g < columns.pick.size(); ++g) row.picks.push_back(cellOf(*record, columns.pick[g]));
        rows.rows.push_back(std::move(row));
    }
    return true;
}
