#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "pool/pool.h"
#include "shell/console.h"
#include "shell/main_menu.h"

// --- Items and layout ---------------------------------------------------------------------------

static void addNumberItem(std::string& out, float value) {
    out += numberText(value).substr(value < 0 ? 0 : 1);
    out += "\r\n";
}

static void addTextItem(std::string& out, const std::string& text) {
    out += '"';
    out += text;
    out += "\"\r\n";
}

std::string poolFileBytes() {
    std::string out;
    out.reserve(16384);
    addNumberItem(out, teamCount);
    for (int slot = 1; slot <= poolTextSlots; ++slot) addTextItem(out, poolText[slot]);
    addNumberItem(out, gameCount);
    for (int g = 1; g <= maxGames; ++g)
        for (int c = 1; c <= 4; ++c) addTextItem(out, gameTable(g, c));
    for (int g = 1; g <= maxGames; ++g)
        for (int k = 1; k <= 16; ++k) addTextItem(out, gameEntrants(g, k));
    for (int p = 1; p <= maxPlayers; ++p)
        for (int f = 1; f <= playerFields; ++f) addTextItem(out, playerTable(p, f));
    addTextItem(out, printerType);
    return out;
}

// Lines end in CR LF; a line ending in LF alone (a file copied between machines) reads the same.
static std::vector<std::string_view> splitLines(const std::string& bytes, std::size_t wanted) {
    std::vector<std::string_view> lines;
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

static std::string textItem(std::string_view line) {
    if (!line.empty() && line[0] == '"') {
        line.remove_prefix(1);
        return std::string(line.substr(0, line.find('"')));
    }
    line = line.substr(0, line.find(','));
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(line.substr(first, line.find_last_not_of(' ') - first + 1));
}

bool readPoolFileBytes(const std::string& bytes, ProgramState& into) {
    std::vector<std::string_view> lines = splitLines(bytes, poolFileLines);
    if (lines.size() < static_cast<std::size_t>(poolFileLines)) return false;
    float games = numericValue(textItem(lines[24]));
    if (games < 0 || games > maxGames || games != std::floor(games)) return false;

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

static void copyStoredPool(const ProgramState& from) {
    teamCount = from.teamCount;
    poolText = from.poolText;
    gameCount = from.gameCount;
    gameTable = from.gameTable;
    gameEntrants = from.gameEntrants;
    playerTable = from.playerTable;
    printerType = from.printerType;
}

// --- Size test and load -------------------------------------------------------------------------

void fileSize(const std::string& name) {
    // Opening for appending leaves an empty file behind for a name that did not exist.
    int handle = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    struct stat info {};
    bool measured = handle >= 0 ? ::fstat(handle, &info) == 0 : ::stat(name.c_str(), &info) == 0;
    if (handle >= 0) ::close(handle);
    poolFileSize = measured && S_ISREG(info.st_mode) ? static_cast<float>(info.st_size) : 0;
}

static bool readWholeFile(const std::string& name, std::string& bytes) {
    int handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return false;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(handle);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return ::close(handle) == 0;
}

[[noreturn]] static void poolFileTrouble(const std::string& message, const std::string& reason) {
    setColour(15, 9);
    writeAt(17, 13, message);
    writeAt(18, 13, padOrCut(reason, 60));
    writeAt(20, 25, "Push the enter key to continue");
    readLine();
    throw BackToMainMenu{};
}

void loadPool() {
    if (loadedPoolName == poolName) {
        poolFileSize = loadedFileSize;
        return;
    }
    fileSize(poolName);
    if (poolFileSize < 100) {
        poolName.clear();
        writeAt(18, 27, "NO FILE OF THAT NAME FOUND!");
        writeAt(20, 25, "Push the enter key to continue");
        readLine();
        throw BackToMainMenu{};
    }
    setColour(15, 0);
    writeAt(24, 30, std::string(21, ' '));
    setColour(15, 9);
    writeAt(24, 30, "READING IN POOL DATA!");

    std::string bytes;
    if (!readWholeFile(poolName, bytes)) {
        std::string reason = std::strerror(errno);
        poolName.clear();
        poolFileTrouble("THE POOL FILE COULD NOT BE READ!", reason);
    }
    // Read into a scratch copy: a file that is not a whole pool leaves memory as it was.
    static ProgramState scratch;
    if (!readPoolFileBytes(bytes, scratch)) wrongPoolType();
    copyStoredPool(scratch);

    setColour(15, 0);
    writeAt(24, 30, std::string(21, ' '));
    setColour(15, 9);
    loadedPoolName = poolName;
    loadedFileSize = poolFileSize;
    // Totals in memory were made for another pool; the file's own must be recalculated.
    scoresCurrent = 0;
}

// --- Save ---------------------------------------------------------------------------------------

static bool writeAll(int handle, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The file a save replaces: the pool name itself, or the file a symbolic link of that name points
// to, so that the link survives.
static std::string saveTarget(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = ::realpath(name.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return name;
}

// Writes the new file beside the old one and renames it over, so a failed save never destroys
// the previous pool. Returns the error text, empty on success.
static std::string replaceFile(const std::string& name, const std::string& bytes) {
    std::string target = saveTarget(name);
    std::size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temporary = (slash == std::string::npos ? "" : directory) + ".quintaro-XXXXXX";

    int handle = ::mkstemp(temporary.data());
    if (handle < 0) return std::strerror(errno);
    auto fail = [&](int error) {
        ::close(handle);
        ::unlink(temporary.c_str());
        return std::string(std::strerror(error));
    };
    struct stat old {};
    mode_t mode;
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return fail(EISDIR);
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(handle, mode) != 0) return fail(errno);
    if (!writeAll(handle, bytes)) return fail(errno);
    if (::fsync(handle) != 0) return fail(errno);
    if (::close(handle) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return std::strerror(error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return std::strerror(error);
    }
    int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return "";
}

void savePool() {
    setColour(15, 0);
    clearScreen();
    setColour(15, 9);
    writeAt(24, 28, "WRITING POOL DATA TO DISK!");

    std::string bytes = poolFileBytes();
    std::string error = replaceFile(poolName, bytes);
    if (!error.empty()) {
        poolFileTrouble("THE POOL WAS NOT SAVED! The file on disk is as it was.", error);
    }
    poolFileSize = static_cast<float>(bytes.size());

    setColour(15, 0);
    writeAt(24, 28, std::string(26, ' '));
    setColour(15, 9);
    loadedPoolName = poolName;
    loadedFileSize = poolFileSize;
}

// --- The pool prompt ----------------------------------------------------------------------------

void selectPool(PoolPrompt variant) {
    inputLine = readLine();
    if (variant == PoolPrompt::playerEntry && inputLine.empty()) inputLine = poolName;
    if (inputLine.empty() && poolName.empty()) throw BackToMainMenu{};
    upperCaseInput();
    if (!inputLine.empty()) poolName = inputLine;
    if (!inputLine.empty() || variant == PoolPrompt::printMenu) loadPool();
    if (variant == PoolPrompt::modify) {
        fileSize(poolName);
        if (poolFileSize < 100) wrongPoolType();
        if (!inputLine.empty()) loadPool();
    } else if (poolFileSize < 100) {
        wrongPoolType();
    }
    if (numericValue(poolKind) != 2) wrongPoolType();
}
