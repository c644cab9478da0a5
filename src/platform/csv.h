// CSV as spreadsheets and web forms read and write it: records of fields, the separator a file
// uses, and fields written back with RFC 4180 quoting and the guard that keeps a spreadsheet from
// running a text as a formula. The fields stay the bytes they are; nothing here knows a pool.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    int line = 0;   // the line of the file the record starts on, from 1
    std::vector<std::string> fields;
};
struct CsvTable {
    std::vector<CsvRecord> records;
    int faultLine = 0;   // 0 when the whole text was read
    std::string fault;
};
// How much a caller takes: a text of more records or fields than a list of its kind can have is
// refused when the limit is passed, so that no file fills the memory with empty cells.
struct CsvLimits {
    std::size_t records = 0;   // 0: no limit
    std::size_t fields = 0;    // in all the records together; 0: no limit
};
// Records of fields split by the separator, double-quoted fields ("" inside for a quote), lines
// ended by CR LF, LF or CR; a byte-order mark at the start is dropped. A blank line, or one of
// empty cells without quotes, is no record: it holds nothing, and a file of them would cost a
// record each. The fields stay in UTF-8.
CsvTable readCsv(std::string_view text, char separator = ',', CsvLimits limits = {});
// The separator of a file: ';' when its first line has semicolons and no commas, as spreadsheets
// save "CSV" where the comma is the decimal sign; else ','.
char csvSeparator(std::string_view text);

// A field quoted when it holds a comma, a quote or a line end, or begins or ends with a blank
// (which a reader might trim); quotes inside doubled. A text a spreadsheet would run as a formula
// gets a leading "'".
std::string csvField(std::string_view text);
// A text that begins, after any "'", with = + - @, a tab or a carriage return: one quote more in
// front of it keeps a spreadsheet from running it (and one quote taken off gives it back).
bool startsLikeAFormula(std::string_view text);
// The fields, each converted from code page 437 to UTF-8, as one line ended by CR LF.
std::string csvLine(const std::vector<std::string>& cp437Fields);
