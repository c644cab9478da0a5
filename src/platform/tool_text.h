// The text the tools beside the program (and the program's own --help) write for people: a name
// or argument made safe to show on a terminal, what a wrong option was, and the answer on
// standard output. The CSV they write is platform/csv's.
#pragma once

#include <string>
#include <string_view>

// The one terminal-safe form of a text (terminalSafe), for names and arguments in messages.
std::string printable(std::string_view text);

// The tools number their long-only options from here, beyond every short option.
constexpr int firstLongOnlyOption = 256;
// What getopt_long's '?' stood for (opterr off): a value given to an option that takes none, or
// an unknown option. optopt and the argument are getopt's; shortOptions the tool's letters.
std::string wrongOptionText(int optopt, const char* argument, std::string_view shortOptions);
// Writes the text to standard output; false when it could not be written whole.
bool writeToStandardOutput(std::string_view text);
