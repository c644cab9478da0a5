// The text the tools beside the program (and the program's own --help) write for other programs
// and people: a CSV line of pool texts (code page 437) as UTF-8 with RFC 4180 quoting, a name or
// argument made safe to show on a terminal, what a wrong option was, and the answer on
// standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A field quoted when it holds a comma, a quote or a line end, or begins or ends with a blank
// (which a reader might trim); quotes inside doubled. A text a spreadsheet would run as a formula
// gets a leading "'".
std::string csvField(std::string_view text);
// A text that begins, after any "'", with = + - @, a tab or a carriage return: one quote more in
// front of it keeps a spreadsheet from running it (and one quote taken off gives it back).
bool startsLikeAFormula(std::string_view text);
// The fields, each converted from code page 437 to UTF-8, as one line ended by CR LF.
std::string csvLine(const std::vector<std::string>& cp437Fields);
// The one terminal-safe form of a text (terminalSafe), for names and arguments in messages.
std::string printable(std::string_view text);

// The tools number their long-only options from here, beyond every short option.
constexpr int firstLongOnlyOption = 256;
// What getopt_long's '?' stood for (opterr off): a value given to an option that takes none, or
// an unknown option. optopt and the argument are getopt's; shortOptions the tool's letters.
std::string wrongOptionText(int optopt, const char* argument, std::string_view shortOptions);
// Writes the text to standard output; false when it could not be written whole.
bool writeToStandardOutput(std::string_view text);
