// The pool's settings file beside its pool file, NAME.conf (CUP.conf for CUP): what the tools keep
// for a pool that the program's file has no room for (the entry deadline, the payout shares, who
// has paid, ...), as plain "key = value" lines a person can read and edit. The program itself
// never reads it. It is replaced whole by the safe replace, under the pool's lock.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/safe_file.h"

// The lines in file order; a key may appear more than once (one line per invitation, say).
// Blank lines and lines starting with '#' are kept as they are, so a person's notes survive.
struct PoolSettings {
    struct Line {
        std::string key;     // empty for a blank line or a comment
        std::string value;   // the whole line for a blank line or a comment
    };
    std::vector<Line> lines;

    // The value of the first line with this key; empty when there is none.
    std::string value(std::string_view key) const;
    bool has(std::string_view key) const;
    // The values of every line with this key, in file order.
    std::vector<std::string> values(std::string_view key) const;
    // Sets the first line with this key (removing any later ones), or adds a line at the end.
    void set(std::string_view key, std::string_view value);
    // Replaces every line with this key by the values given, where the first of them stood.
    void setAll(std::string_view key, const std::vector<std::string>& values);
    void remove(std::string_view key);
};

// NAME.conf beside the file the pool's name leads to, as the pool's lock is.
std::string poolSettingsFile(const std::string& poolFile);
// The settings of a pool; a missing file is a pool with no settings. False, with the reason, for
// a file that cannot be read or a line that is neither "key = value", blank nor a comment.
bool readPoolSettings(const std::string& poolFile, PoolSettings& settings, std::string& problem);
// The text of the file for these settings: "key = value" lines ended by LF.
std::string poolSettingsText(const PoolSettings& settings);
// Replaces the settings file whole (the caller holds the pool's lock).
ReplaceFault writePoolSettings(const std::string& poolFile, const PoolSettings& settings);
