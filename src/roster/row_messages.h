// What a command on a pool's players says: its errors and notices, each a whole line for standard
// error, and what it did. An import's messages carry the line of the file they are about, so that
// they go out in the order of the file whatever order the rows are taken in.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PlayersOutcome {
    std::vector<std::string> errors;    // each a whole line for standard error; none when done
    std::vector<std::string> notices;   // lines for standard error either way: columns not used, rows left out
    int added = 0, updated = 0, removed = 0, free = 0;
};

// The messages of reading and taking the rows of one source ("players.csv:7: ...").
struct RowMessages {
    std::string source;
    std::vector<std::pair<int, std::string>> errors, notices;   // the line each is about, the whole line

    std::string at(int line) const { return source + ":" + std::to_string(line) + ": "; }
    void fail(int line, const std::string& text) { errors.push_back({line, at(line) + text}); }
    void note(int line, const std::string& text) { notices.push_back({line, at(line) + text}); }
    // The counts given, with the messages in the order of the file.
    PlayersOutcome outcome(PlayersOutcome counts = {}) const;
};

// A value from a file or a command line as the messages show it, cut to a line's worth: a
// control character by its code page 437 glyph, as the program's screen shows that byte, so that
// nothing read can steer the terminal; bytes that are not UTF-8 as '?'.
std::string shownValue(std::string_view utf8);
// The same in double quotes: "Ann Smith" with its quotes.
std::string quotedValue(std::string_view utf8);
// Slot numbers as the messages list them: "1, 4 and 7".
std::string slotList(const std::vector<int>& slots);
