// The form the entry tool's own files keep their records in, one a line: a mark, then the fields
// tab-separated and percent-escaped so that no field holds a line end, then a hash of the line,
// so that a line cut short or damaged is one record ignored. Also the safe open and the append of
// such a file: never through another user's link, never a FIFO, a device or a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The line for these fields, ended by LF.
std::string recordLine(std::string_view mark, const std::vector<std::string>& fields);
// The fields of a line of that mark (without its LF or CR) when it has that many and its hash
// holds; false for anything else. Every field is UTF-8.
bool readRecordLine(std::string_view line, std::string_view mark, std::size_t count, std::vector<std::string>& fields);
// A whole number of at most nine digits.
bool wholeNumber(std::string_view text, int& value);

// Opens the file with these flags (O_CREAT makes it 0640). 0, or the error number:
// foreignLinkError for another user's link, EINVAL for no plain file, EISDIR for a folder.
int openRecordFile(const std::string& file, int flags, int& handle);
// Appends the lines in one write and, unless told not to, syncs them; a new file begins with the
// header, and a last line cut short is ended first, so that the lines start on a line of their
// own. 0 or the error number.
int appendRecordLines(const std::string& file, std::string_view header, std::string_view lines, bool sync = true);
// Why such an error stopped something, in words.
std::string recordFileFaultText(int error);
