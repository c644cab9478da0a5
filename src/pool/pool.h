// The pool file that holds the pool in memory (its 2778-line layout, the size and kind tests, the
// one-entry load cache, the pool prompt, the wrong-pool screen), and the commands that create and
// edit a pool. Only the load and save messages are drawn by the file code.
#pragma once

#include <stdexcept>
#include <string>

#include "pool/pool_state.h"

// --- The pool file ----------------------------------------------------------------------------

constexpr int poolFileLines = 2778;

// A file shorter than this counts as no pool file at all.
constexpr float shortestPoolFile = 100;

// The pool file's bytes for a pool (the one in memory unless another is given).
std::string poolFileBytes(const StoredPool& from = state);
// Reads pool file bytes into a stored pool; false (and the pool untouched) when the bytes cannot
// be a pool of this program: short of 2778 lines, or a game count not a whole 0 to 16.
bool readPoolFileBytes(const std::string& bytes, StoredPool& into);
// Reads the file up to the end of the pool's last line, with a limit on its size that no pool
// comes near (a file beyond it reads as nothing at all), and the identity of the file read.
// Returns 0 or the error number.
int readPoolFileLines(const std::string& name, std::string& bytes, FileIdentity* identity = nullptr);
// A pool file the program itself would refuse to use; the text says why.
struct PoolFileRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Reads a pool file for a tool, with the program's tests: present, a regular file, 100 bytes or
// more, a whole pool, pool kind 2. Throws PoolFileRefused otherwise; returns the identity of the
// file read, for a save that must not replace a newer one.
FileIdentity readPoolFileReadOnly(const std::string& path, StoredPool& into);
// Replaces a pool file with new bytes, keeping the old file as NAME.BAK, and refuses when the
// file is no longer the one read (when that is given).
ReplaceFault writePoolFile(const std::string& name, const std::string& bytes, const FileIdentity* asRead);
// The last of the tests a pool must pass: its kind is this program's, 2.
bool isPoolOfThisKind(const StoredPool& pool);

// Opens the file for appending (so a missing name is left behind as an empty file), sets poolFileSize.
void fileSize(const std::string& name);
// A command that changes a pool holds a lock on it from the pool prompt to its end, so that a
// copy of the program at another terminal (or a tool) cannot change it at the same time: the
// file .NAME.lock beside the pool file, locked by the kernel for as long as this process holds
// it open. False when another process holds it; a folder or file system without locks gives
// true, and the save's own test of the file stands in.
bool takePoolLock(const std::string& poolFile);
// Lets go of the one pool lock this process holds, if any.
void releasePoolLock();
// The lock for poolName, taken after its pool prompt; when another copy holds it, says so and
// ends the command with poolName as it was before the prompt.
void lockPoolForChange(const std::string& nameBefore);

// Loads the pool named poolName unless it is the one in memory and the file is still as this
// run last read or wrote it; may end the command.
void loadPool();
// Writes the whole pool to the file named poolName, replacing it only once the new file is whole.
void savePool();

enum class PoolPrompt { plain, playerEntry, printMenu, modify };
// The answer to a pool prompt: a name typed, upper-cased, becomes poolName and stays in
// inputLine; Enter keeps the pool named before (at C it names it again; elsewhere the pool is
// read again only if another terminal has saved it since) and, with none named, ends the command.
void answerPoolPrompt(PoolPrompt variant = PoolPrompt::plain);
// The pool prompt after the command has written its own: the answer, the lock of a changing
// command (all but the print menu's), the load and the tests; ends the command on failure.
void selectPool(PoolPrompt variant = PoolPrompt::plain);
// The tests every command makes before it uses the pool named poolName: a file of 100 bytes or
// more holding a pool of this kind. Ends the command with the wrong-pool screen otherwise.
void requirePoolOfThisKind();
// The screen for a file that is not a pool of this program; ends the command.
[[noreturn]] void wrongPoolType();

// --- Pool setup -------------------------------------------------------------------------------

void newPool();
void modifyPool();
void openEditor();
void gameEditor();
void applyDefaultGameNames();
