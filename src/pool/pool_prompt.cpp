// The pool in memory and its file: the size test, the load with its one-entry cache, the save,
// the lock of a changing command as the screens take it, the pool prompt, the wrong-pool screen.
#include <algorithm>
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
    // Another user's link is measured, never followed into making a file where it points.
    std::string target;
    bool foreignLink = replaceTarget(name, target, true) == foreignLinkError;
    int handle = foreignLink
                     ? -1
                     : ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    struct stat info {};
    bool measured = handle >= 0 ? ::fstat(handle, &info) == 0 : ::stat(name.c_str(), &info) == 0;
    if (handle >= 0) ::close(handle);   // nothing was written, so nothing can be lost
    poolFileSize = measured && S_ISREG(info.st_mode) ? static_cast<float>(info.st_size) : 0;
}

// A pool file fault that no test beforehand could foresee: said in words, then the main menu.
[[noreturn]] static void poolFileTrouble(const std::string& heading, const std::string& consequence,
                                         const std::string& reason, const std::string& more = "") {
    drawNarrowBand();
    writeAt(8, 13, heading);
    writeAt(9, 13, firstCharacters(consequence, 66));
    writeAt(10, 13, firstCharacters(reason, 60));
    if (!more.empty()) writeAt(11, 13, firstCharacters(more, 66));
    writeAt(20, 25, "Push the enter key to continue");
    inputLine = readLine();
    throw BackToMainMenu{};
}

void loadPool() {
    // Another terminal may have saved the pool since: only the file as it was read or written
    // is the pool in memory. A file gone, a folder in its place, or a file too short to be a pool
    // (as M's size test leaves where the file was deleted) leaves the pool in memory the only copy
    // there is, and the next save brings the file back.
    if (loadedPoolName == poolName) {
        FileIdentity now = fileIdentity(poolName);
        if (!now.regular || static_cast<float>(now.size) < shortestPoolFile || now == state.loadedFileIdentity ||
            state.typingOnlyInMemory) {
            poolFileSize = loadedFileSize;
            return;
        }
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
    state.typingOnlyInMemory = false;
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
    if (fault.error != 0 && fault.oldFileKept) {
        // The cache never names a file that does not hold the pool. A cache still naming the
        // pool loaded before a new one was started is dropped: a command on that name would
        // take this unsaved pool for it and save it over that pool's file.
        if (loadedPoolName != poolName) loadedPoolName.clear();
        if (fault.changedElsewhere) {
            // The next command reads the other copy's file; what was typed here goes beside it.
            ReplaceFault copy = writeConflictFile(poolName, bytes);
            state.typingOnlyInMemory = copy.error != 0 && copy.oldFileKept;
            if (!state.typingOnlyInMemory)
                poolFileTrouble("THE POOL WAS NOT SAVED!",
                                "This copy's pool is saved as " + conflictFileName(poolName) + " instead.",
                                "the file was changed by another program since it was loaded",
                                "The other copy's pool stays in " + poolName + "; either opens by its name.");
            poolFileTrouble(
                "THE POOL WAS NOT SAVED!", "It is still in memory; the file on disk is as it was.",
                "the file was changed by another program since it was loaded",
                "Nor could it be saved as " + conflictFileName(poolName) + ": " + poolFaultText(copy.error));
        }
        poolFileTrouble("THE POOL WAS NOT SAVED!", "It is still in memory; the file on disk is as it was.",
                        poolFaultText(fault.error) + ": " + poolName);
    }
    poolFileSize = static_cast<float>(bytes.size());
    state.loadedFileIdentity = fileIdentity(poolName);
    state.typingOnlyInMemory = false;
    loadedPoolName = poolName;
    loadedFileSize = poolFileSize;
    if (fault.error != 0)
        poolFileTrouble("THE POOL WAS WRITTEN TO DISK.", "The new file is in place but not yet confirmed by the disk.",
                        poolFaultText(fault.error) + ": " + poolName);
    if (fault.backupError != 0) {
        writeAt(22, 13,
                firstCharacters("No backup was kept as " + poolName + ".BAK: " + poolFaultText(fault.backupError), 66));
        setColour(15, 0);
        writeAt(24, 28, std::string(26, ' '));
        setColour(15, 9);
        writeAt(24, 25, "Push the enter key to continue");
        inputLine = readLine();
    }

    setColour(15, 0);
    writeAt(24, 28, std::string(26, ' '));
    setColour(15, 9);
}

// --- The lock of a changing command -------------------------------------------------------------

void lockPoolForChange(const std::string& nameBefore) {
    std::string why;
    PoolLock lock = takePoolLock(poolName, &why);
    if (lock == PoolLock::taken) return;
    poolName = nameBefore;
    drawNarrowBand();
    if (lock == PoolLock::heldElsewhere) {
        writeAt(18, 17, "THIS POOL IS BEING CHANGED AT ANOTHER TERMINAL!");
    } else {
        writeAt(18, 27, "THE POOL CANNOT BE LOCKED!");
        why = firstCharacters(why, 66);
        writeAt(19, std::max(7, 41 - static_cast<int>(why.size()) / 2), why);
    }
    writeAt(20, 25, "Push the enter key to continue");
    inputLine = readLine();
    throw BackToMainMenu{};
}

// --- The pool prompt ----------------------------------------------------------------------------

static void readPoolAnswer(PoolPrompt variant) {
    inputLine = readLine();
    if (variant == PoolPrompt::playerEntry && inputLine.empty()) inputLine = poolName;
    if (inputLine.empty() && poolName.empty()) throw BackToMainMenu{};
    upperCaseInput();
    if (!inputLine.empty()) poolName = inputLine;
}

void answerPoolPrompt(PoolPrompt variant) {
    readPoolAnswer(variant);
    // The pool kept by Enter is read again if another terminal has saved it since (the load
    // cache tells).
    if (inputLine.empty() && loadedPoolName == poolName) loadPool();
}

void selectPool(PoolPrompt variant) {
    std::string nameBefore = poolName;
    readPoolAnswer(variant);
    // The print menu changes its pool only at some of its choices, which take the lock there.
    if (variant != PoolPrompt::printMenu) lockPoolForChange(nameBefore);
    // Read once the lock is held, so that no other copy can save between the read and the change.
    if (!inputLine.empty() || variant == PoolPrompt::printMenu || loadedPoolName == poolName) loadPool();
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
