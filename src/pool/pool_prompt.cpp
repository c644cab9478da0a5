// The pool in memory and its file: the size test, the load with its one-entry cache, the save,
// the lock of a changing command as the screens take it, the pool prompt, the wrong-pool screen.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "platform/safe_file.h"
#include "pool/pool.h"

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

// --- Save ---------------------------------------------------------------------------------------

void savePool() {
    setColour(15, 0);
    clearScreen();
    setColour(15, 9);
    writeAt(24, 28, "WRITING POOL DATA TO DISK!");

    std::string bytes = poolFileBytes(state);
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

// --- The lock of a changing command -------------------------------------------------------------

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
