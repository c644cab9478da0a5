/*
 * Keeps a pool's settings as a list of lines, read from and written to a .conf file beside the
 * pool file. readPoolSettings splits the text into lines, the members of PoolSettings look up or
 * change them by key, and poolSettingsText joins them again for writePoolSettings. Notes and blank
 * lines travel in the same list under an empty key, which is how they keep their place through a
 * change. A change reaches the disk only through writePoolSettings.
 */
#include "poolfile/pool_settings.h"

#include <cerrno>
#include <cstring>

#include "model/number_text.h"
#include "platform/whole_file.h"

namespace {
// A settings file is a few lines per player at most.
constexpr std::size_t longestSettingsFile = 1u << 20;
}  // namespace

std::string PoolSettings::value(std::string_view key) const {
    // The test for an empty key keeps notes and blank lines from answering a lookup for "".
    for (const Line& line : lines)
        if (!line.key.empty() && line.key == key) return line.value;
    return "";
}

bool PoolSettings::has(std::string_view key) const {
    for (const Line& line : lines)
        if (!line.key.empty() && line.key == key) return true;
    return false;
}

std::vector<std::string> PoolSettings::values(std::string_view key) const {
    std::vector<std::string> found;
    for (const Line& line : lines)
        if (!line.key.empty() && line.key == key) found.push_back(line.value);
    return found;
}

void PoolSettings::set(std::string_view key, std::string_view value) { setAll(key, {std::string(value)}); }

// The first line with the key gives way to all the new values and later ones are dropped. With
// paid = A, fee = 5, paid = B, setting paid to C and D leaves paid = C, paid = D, fee = 5. An
// empty list removes the key, which is what remove relies on.
void PoolSettings::setAll(std::string_view key, const std::vector<std::string>& values) {
    std::vector<Line> kept;
    bool placed = false;
    for (Line& line : lines) {
        if (line.key.empty() || line.key != key) {
            kept.push_back(std::move(line));
            continue;
        }
        if (placed) continue;
        for (const std::string& value : values) kept.push_back({std::string(key), value});
        // Set even when values is empty, so later matches are dropped as well.
        placed = true;
    }
    if (!placed)
        for (const std::string& value : values) kept.push_back({std::string(key), value});
    lines = std::move(kept);
}

void PoolSettings::remove(std::string_view key) { setAll(key, {}); }

std::string poolSettingsFile(const std::string& poolFile) {
    std::string target;
    // Beside the pool's own file, but never where another user's link would lead.
    if (replaceTarget(poolFile, target, true) != 0) target = poolFile;
    return target + ".conf";
}

bool readPoolSettings(const std::string& poolFile, PoolSettings& settings, std::string& problem) {
    // Cleared first, so a missing file yields no settings. After a false return the list may hold
    // just the lines before the bad one and must not be written back.
    settings = PoolSettings{};
    std::string name = poolSettingsFile(poolFile);
    std::string bytes;
    WholeFileRead read = readWholeFile(name, bytes, longestSettingsFile);
    if (read.error == ENOENT) return true;
    if (read.error) {
        problem = name + ": " + std::strerror(read.error);
        return false;
    }
    if (read.tooLarge) {
        // The size in this text repeats longestSettingsFile and has to change with it.
        problem = name + ": larger than 1 MiB, not a settings file";
        return false;
    }
    std::size_t start = 0;
    int number = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::string_view text(bytes.data() + start, (end == std::string::npos ? bytes.size() : end) - start);
        // A last line without a line feed ends at the end of the bytes, and start then stops the
        // loop.
        start = end == std::string::npos ? bytes.size() : end + 1;
        ++number;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        std::string line = trimmed(text, " \t\r");
        if (line.empty() || line[0] == '#') {
            // Stores the text before trimming, so an indented note keeps its indent; only a
            // carriage return at its end is lost.
            settings.lines.push_back({"", std::string(text)});
            continue;
        }
        // Splits at the first equals sign, so "note = a=b" has the value "a=b".
        std::size_t equals = line.find('=');
        std::string key = equals == std::string::npos ? "" : trimmed(line.substr(0, equals), " \t\r");
        // Refuses both "cup" and "= 5". An empty key marks a note, so such a line could not be
        // stored as a setting.
        if (key.empty()) {
            problem = name + ":" + std::to_string(number) + ": not a line of the form key = value";
            return false;
        }
        settings.lines.push_back({key, trimmed(line.substr(equals + 1), " \t\r")});
    }
    return true;
}

// Spacing is made uniform: "fee=5" comes back as "fee = 5". A value must hold no line feed, or the
// next read would take the rest of it for a line of its own.
std::string poolSettingsText(const PoolSettings& settings) {
    std::string text;
    for (const PoolSettings::Line& line : settings.lines)
        text += line.key.empty() ? line.value + "\n" : line.key + " = " + line.value + "\n";
    return text;
}

ReplaceFault writePoolSettings(const std::string& poolFile, const PoolSettings& settings) {
    ReplaceOptions options;
    options.ownLinksOnly = true;   // a shared folder: a link another user planted is not followed
    return replaceFileSafely(poolSettingsFile(poolFile), poolSettingsText(settings), options);
}
