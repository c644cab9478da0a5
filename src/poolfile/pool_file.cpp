// The pool file's bytes: its 2778-line layout written and read, the whole-pool and kind tests,
// the read with its size limit, the safe replace with its backup, and the lock of a changing
// command. Nothing here draws a screen or reads the program's global state.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/number_text.h"
#include "platform/safe_file.h"
#include "platform/whole_file.h"
#include "poolfile/pool_file.h"

// --- Items and layout ---------------------------------------------------------------------------

// The text form without its leading blank. A number from a foreign file that this form would not
// read back (an exponent, more than seven digits, an overflow) is written in plain digits instead.
static std::string numberItemText(float value) {
    std::string text = numberText(value).substr(value < 0 ? 0 : 1);
    if (numericValue(text) == value) return text;
    if (std::isinf(value)) return (value < 0 ? "-1" : "1") + std::string(39, '0');
    char digits[128];
    for (int decimals = 0; decimals <= 60; ++decimals) {
        std::snprintf(digits, sizeof digits, "%.*f", decimals, static_cast<double>(value));
        if (numericValue(digits) == value) break;
    }
    return digits;
}

static void addNumberItem(std::string& out, float value) {
    out += numberItemText(value);
    out += "\r\n";
}

// A text with a double quote in it cannot sit between quotes; one that a bare line gives back
// unchanged (as every such text read from a file does) is written bare.
static bool readsBackBare(const std::string& text) {
    return !text.empty() && text.find('"') != std::string::npos && text[0] != '"' && text[0] != ' ' &&
           text.back() != ' ' && text.find(',') == std::string::npos &&
           text.find('\n') == std::string::npos;
}

static void addTextItem(std::string& out, const std::string& text) {
    if (readsBackBare(text)) {
        out += text;
        out += "\r\n";
        return;
    }
    out += '"';
    out += text;
    out += "\"\r\n";
}

std::string poolFileBytes(const StoredPool& from) {
    std::string out;
    out.reserve(16384);
    addNumberItem(out, from.teamCount);
    for (int slot = 1; slot <= poolTextSlots; ++slot) addTextItem(out, from.poolText[slot]);
    addNumberItem(out, from.gameCount);
    for (int g = 1; g <= maxGames; ++g)
        for (int c = 1; c <= 4; ++c) addTextItem(out, from.gameTable(g, c));
    for (int g = 1; g <= maxGames; ++g)
        for (int k = 1; k <= 16; ++k) addTextItem(out, from.gameEntrants(g, k));
    for (int p = 1; p <= maxPlayers; ++p)
        for (int f = 1; f <= playerFields; ++f) addTextItem(out, from.playerTable(p, f));
    addTextItem(out, from.printerType);
    return out;
}

// Lines end in CR LF; a line ending in LF alone (a file copied between machines) reads the same.
static std::vector<std::string_view> splitLines(const std::string& bytes, std::size_t wanted) {
    std::vector<std::string_view> lines;
    lines.reserve(wanted);
    std::string_view rest(bytes);
    while (!rest.empty() && lines.size() < wanted) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

// Blanks before an opening quote are skipped, so a bare line never yields a text that begins
// with a quote.
static std::string textItem(std::string_view line) {
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    if (line[first] == '"') {
        line.remove_prefix(first + 1);
        return std::string(line.substr(0, line.find('"')));
    }
    line = line.substr(first);
    line = line.substr(0, line.find(','));
    std::size_t last = line.find_last_not_of(' ');
    return last == std::string_view::npos ? "" : std::string(line.substr(0, last + 1));
}

bool readPoolFileBytes(const std::string& bytes, StoredPool& into) {
    std::vector<std::string_view> lines = splitLines(bytes, poolFileLines);
    if (lines.size() < static_cast<std::size_t>(poolFileLines)) return false;
    float games = numericValue(textItem(lines[24]));
    if (!(games >= 0 && games <= maxGames) || games != std::floor(games)) return false;

    std::size_t n = 0;
    into.teamCount = numericValue(textItem(lines[n++]));
    for (int slot = 1; slot <= poolTextSlots; ++slot) into.poolText[slot] = textItem(lines[n++]);
    into.gameCount = numericValue(textItem(lines[n++]));
    for (int g = 1; g <= maxGames; ++g)
        for (int c = 1; c <= 4; ++c) into.gameTable(g, c) = textItem(lines[n++]);
    for (int g = 1; g <= maxGames; ++g)
        for (int k = 1; k <= 16; ++k) into.gameEntrants(g, k) = textItem(lines[n++]);
    for (int p = 1; p <= maxPlayers; ++p)
        for (int f = 1; f <= playerFields; ++f) into.playerTable(p, f) = textItem(lines[n++]);
    into.printerType = textItem(lines[n++]);
    return true;
}

bool isPoolOfThisKind(const StoredPool& pool) { return numericValue(pool.kind()) == 2; }

// Whatever follows the last line of the layout is never used, and a huge file that is no pool
// should not fill the memory. The program's own files stay far below the limit.
constexpr std::size_t longestPoolFile = 64u << 20;
int readPoolFileLines(const std::string& name, std::string& bytes, FileIdentity* identity) {
    // A file beyond the limit reads as nothing at all, which no pool test passes.
    return readWholeFile(name, bytes, longestPoolFile, poolFileLines, identity).error;
}

// --- A pool file for a tool ---------------------------------------------------------------------

static std::string absenceOf(const std::string& path, struct stat& info) {
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? "no such pool file" : std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a pool file (not a regular file)";
    return "";
}

std::string poolFileAbsence(const std::string& path) {
    struct stat info {};
    return absenceOf(path, info);
}

FileIdentity readPoolFileReadOnly(const std::string& path, StoredPool& into) {
    struct stat info {};
    if (std::string absence = absenceOf(path, info); !absence.empty()) throw PoolFileRefused(absence);
    // The program counts a short file as absent.
    if (static_cast<float>(info.st_size) < shortestPoolFile)
        throw PoolFileRefused("not a pool file (shorter than 100 bytes)");

    std::string bytes;
    FileIdentity identity;
    if (int error = readPoolFileLines(path, bytes, &identity)) throw PoolFileRefused(std::string("cannot be read: ") + std::strerror(error));
    if (!readPoolFileBytes(bytes, into))
        throw PoolFileRefused("not a whole pool file (2778 lines with a game count of 0 to 16)");
    if (!isPoolOfThisKind(into)) throw PoolFileRefused("not a pool of this kind (its pool kind is not 2)");
    return identity;
}

bool readPoolFile(const std::string& path, StoredPool& into, FileIdentity& identity, std::string& why) {
    try {
        identity = readPoolFileReadOnly(path, into);
        return true;
    } catch (const PoolFileRefused& refusal) {
        why = refusal.what();
        return false;
    }
}

// --- Save

ReplaceFault writePoolFile(const std::string& name, const std::string& bytes, const FileIdentity* asRead) {
    ReplaceOptions options;
    options.expected = asRead;
    options.absentBelow = static_cast<std::int64_t>(shortestPoolFile);
    options.keepBackup = true;
    options.ownLinksOnly = true;
    return replaceFileSafely(name, bytes, options);
}

std::string conflictFileName(const std::string& poolFile) { return poolFile + ".CONFLICT"; }

ReplaceFault writeConflictFile(const std::string& poolFile, const std::string& bytes) {
    ReplaceOptions options;
    options.ownLinksOnly = true;
    return replaceFileSafely(conflictFileName(poolFile), bytes, options);
}

std::string poolFaultText(int error) {
    if (error == foreignLinkError) return "the pool's name is another user's link";
    return std::strerror(error);
}

// --- The lock of a changing command -------------------------------------------------------------

static int poolLockHandle = -1;

static std::string lockFaultText(int error, const std::string& lockFile) {
    std::string name = lockFile.substr(lockFile.rfind('/') == std::string::npos ? 0 : lockFile.rfind('/') + 1);
    if (error == ELOOP) return "the lock's name " + name + " is a link";
    if (error == EISDIR) return "the lock's name " + name + " is a folder";
    if (error == EINVAL) return "the lock's name " + name + " is not a file";
    if (error == ENOLCK || error == EOPNOTSUPP) return "the file system gives no locks";
    return std::strerror(error);
}

PoolLock takePoolLock(const std::string& poolFile, std::string* why) {
    releasePoolLock();
    // Beside the file the name leads to, so that every name of one pool file shares one lock.
    std::string target;
    if (int error = replaceTarget(poolFile, target, true)) {
        if (why) *why = poolFaultText(error);
        return PoolLock::refused;
    }
    std::size_t slash = target.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string lockFile = target.substr(0, nameStart) + "." + target.substr(nameStart) + ".lock";
    // Whoever may change the pool file may lock it: the lock file gets its bits and its group.
    struct stat pool {};
    bool poolThere = ::stat(target.c_str(), &pool) == 0 && S_ISREG(pool.st_mode);
    int error = 0;
    switch (takeFileLock(lockFile, poolLockHandle, &error, poolThere ? static_cast<int>(pool.st_mode & 0666) : -1,
                         poolThere ? static_cast<long>(pool.st_gid) : -1)) {
    case FileLockResult::taken: return PoolLock::taken;
    case FileLockResult::heldElsewhere: return PoolLock::heldElsewhere;
    case FileLockResult::unavailable: break;
    }
    // No such folder holds no pool to guard; the load or the save says what is missing.
    if (error == ENOENT) return PoolLock::taken;
    if (why) *why = lockFaultText(error, lockFile);
    return PoolLock::refused;
}

void releasePoolLock() { releaseFileLock(poolLockHandle); }
