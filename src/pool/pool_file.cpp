// The pool file: its 2778-line layout written and read, the size test, the load with its
// one-entry cache, the save that replaces the file whole, the pool prompt, the wrong-pool screen.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/safe_file.h"
#include "pool/pool.h"
#include "shell/console.h"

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

// --- Size test and load -------------------------------------------------------------------------

void fileSize(const std::string& name) {
    // Opening for appending leaves an empty file behind for a name that did not exist. Without
    // O_NONBLOCK a pipe of that name would hold the program until something read from it.
    int handle = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    struct stat info {};
    bool measured = handle >= 0 ? ::fstat(handle, &info) == 0 : ::stat(name.c_str(), &info) == 0;
    if (handle >= 0) ::close(handle);   // nothing was written, so nothing can be lost
    poolFileSize = measured && S_ISREG(info.st_mode) ? static_cast<float>(info.st_size) : 0;
}

// Whatever follows the last line of the layout is never used, and a huge file that is no pool
// should not fill the memory. The program's own files stay far below the limit.
constexpr std::size_t longestPoolFile = 64u << 20;
int readPoolFileLines(const std::string& name, std::string& bytes, FileIdentity* identity) {
    int handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (handle < 0) return errno;
    if (identity) *identity = fileIdentity(handle);
    char buffer[65536];
    long lineEnds = 0;
    while (lineEnds < poolFileLines) {
        if (bytes.size() >= longestPoolFile) {
            bytes.clear();
            break;
        }
        ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            ::close(handle);
            return error;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        for (ssize_t i = 0; i < got; ++i) lineEnds += buffer[i] == '\n';
    }
    ::close(handle);   // read only: a failing close loses nothing
    return 0;
}

// A pool file fault that no test beforehand could foresee: said in words, then the main menu.
[[noreturn]] static void poolFileTrouble(const std::string& heading, const std::string& consequence,
                                         const std::string& reason) {
    drawNarrowBand();
    writeAt(8, 13, heading);
    writeAt(9, 13, consequence);
    writeAt(10, 13, firstCharacters(reason, 60));
    writeAt(20, 25, "Push the enter key to continue");
    inputLine = readLine();
    throw BackToMainMenu{};
}

void loadPool() {
    // Another terminal may have saved the pool since: only the file as it was read or written
    // is the pool in memory.
    if (loadedPoolName == poolName && fileIdentity(poolName) == state.loadedFileIdentity) {
        poolFileSize = loadedFileSize;
        return;
    }
    fileSize(poolName);
    if (poolFileSize < shortestPoolFile) {
        poolName.clear();
        writeAt(18, 27, "NO FILE OF THAT NAME FOUND!");
        writeAt(20, 25, "Push the enter key to continue");
        inputLine = readLine();
        throw BackToMainMenu{};
    }
    setColour(15, 0);
    writeAt(24, 30, std::string(21, ' '));
    setColour(15, 9);
    writeAt(24, 30, "READING IN POOL DATA!");

    std::string bytes;
    FileIdentity identity;
    if (int error = readPoolFileLines(poolName, bytes, &identity)) {
        std::string name = poolName;
        poolName.clear();
        poolFileTrouble("THE POOL FILE COULD NOT BE READ!", "The pool in memory is as it was.",
                        std::string(std::strerror(error)) + ": " + name);
    }
    // Read into a scratch copy: a file that is not a whole pool leaves memory and cache as they were.
    static StoredPool scratch;
    if (!readPoolFileBytes(bytes, scratch)) wrongPoolType();
    static_cast<StoredPool&>(state) = scratch;

    setColour(15, 0);
    writeAt(24, 30, std::string(21, ' '));
    setColour(15, 9);
    loadedPoolName = poolName;
    loadedFileSize = poolFileSize;
    state.loadedFileIdentity = identity;
    // Totals in memory were made for another pool; the file's own must be recalculated.
    scoresCurrent = 0;
}

// --- A pool file for a tool ---------------------------------------------------------------------

FileIdentity readPoolFileReadOnly(const std::string& path, StoredPool& into) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) throw PoolFileRefused("no such pool file");
        throw PoolFileRefused(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) throw PoolFileRefused("not a pool file (not a regular file)");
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

// --- Save ---------------------------------------------------------------------------------------

void savePool() {
    setColour(15, 0);
    clearScreen();
    setColour(15, 9);
    writeAt(24, 28, "WRITING POOL DATA TO DISK!");

    std::string bytes = poolFileBytes();
    // A pool read from this file is saved over it only while the file is as it was read: where
    // locks do not reach, another program may have written it since.
    bool loadedFromThisFile = loadedPoolName == poolName && state.loadedFileIdentity.present;
    ReplaceFault fault = writePoolFile(poolName, bytes, loadedFromThisFile ? &state.loadedFileIdentity : nullptr);
    if (fault.error != 0) {
        // The cache never names a file that does not hold the pool. A cache still naming the
        // pool loaded before a new one was started is dropped: a command on that name would
        // take this unsaved pool for it and save it over that pool's file.
        if (loadedPoolName != poolName) loadedPoolName.clear();
        poolFileTrouble("THE POOL WAS NOT SAVED!",
                        fault.oldFileKept ? "It is still in memory; the file on disk is as it was."
                                          : "It is still in memory; the disk did not confirm the file.",
                        fault.changedElsewhere ? "the file was changed by another program since it was loaded"
                                               : std::string(std::strerror(fault.error)) + ": " + poolName);
    }
    poolFileSize = static_cast<float>(bytes.size());
    state.loadedFileIdentity = fileIdentity(poolName);

    setColour(15, 0);
    writeAt(24, 28, std::string(26, ' '));
    setColour(15, 9);
    loadedPoolName = poolName;
    loadedFileSize = poolFileSize;
}

ReplaceFault writePoolFile(const std::string& name, const std::string& bytes, const FileIdentity* asRead) {
    ReplaceOptions options;
    options.expected = asRead;
    options.keepBackup = true;
    return replaceFileSafely(name, bytes, options);
}

// --- The lock of a changing command -------------------------------------------------------------

static int poolLockHandle = -1;

// Beside the file the name leads to, so that every name of one pool file shares one lock.
static std::string poolLockFile(const std::string& poolFile) {
    std::string target;
    if (replaceTarget(poolFile, target) != 0) target = poolFile;
    std::size_t slash = target.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".lock";
}

bool takePoolLock(const std::string& poolFile) {
    releasePoolLock();
    return takeFileLock(poolLockFile(poolFile), poolLockHandle) != FileLockResult::heldElsewhere;
}

void releasePoolLock() { releaseFileLock(poolLockHandle); }

void lockPoolForChange(const std::string& nameBefore) {
    if (takePoolLock(poolName)) return;
    poolName = nameBefore;
    drawNarrowBand();
    writeAt(18, 17, "THIS POOL IS BEING CHANGED AT ANOTHER TERMINAL!");
    writeAt(20, 25, "Push the enter key to continue");
    inputLine = readLine();
    throw BackToMainMenu{};
}

// --- The pool prompt ----------------------------------------------------------------------------

void answerPoolPrompt(PoolPrompt variant) {
    inputLine = readLine();
    if (variant == PoolPrompt::playerEntry && inputLine.empty()) inputLine = poolName;
    if (inputLine.empty() && poolName.empty()) throw BackToMainMenu{};
    upperCaseInput();
    if (!inputLine.empty()) {
        poolName = inputLine;
    } else if (loadedPoolName == poolName && fileIdentity(poolName).present) {
        // The pool kept by Enter is read again if another terminal has saved it since (the load
        // cache tells); a file gone since is left to the command's own tests.
        loadPool();
    }
}

void selectPool(PoolPrompt variant) {
    std::string nameBefore = poolName;
    answerPoolPrompt(variant);
    // The print menu changes its pool only at some of its choices, which take the lock there.
    if (variant != PoolPrompt::printMenu) lockPoolForChange(nameBefore);
    if (!inputLine.empty() || variant == PoolPrompt::printMenu) loadPool();
    if (variant == PoolPrompt::modify) {
        // M tests the file itself, even for the pool in memory.
        fileSize(poolName);
        if (poolFileSize < shortestPoolFile) wrongPoolType();
        if (!inputLine.empty()) loadPool();
    }
    requirePoolOfThisKind();
}

void requirePoolOfThisKind() {
    if (poolFileSize < shortestPoolFile || !isPoolOfThisKind(state)) wrongPoolType();
}

void wrongPoolType() {
    drawNarrowBand();
    writeText("WRONG TYPE OF POOL!  try again! ");
    readLine();   // whatever is typed is ignored
    poolName.clear();
    throw BackToMainMenu{};
}
