// The pool file: its 2778-line layout written and read, the tests a file must pass to be a pool
// of this program, the read with its size limit, the replace that keeps a backup, and the lock of
// a changing command. What every tool needs of a pool file; nothing here draws or prompts.
#pragma once

#include <stdexcept>
#include <string>

#include "model/stored_pool.h"
#include "platform/safe_file.h"

constexpr int poolFileLines = 2778;

// A file shorter than this counts as no pool file at all.
constexpr float shortestPoolFile = 100;

// The pool file's bytes for a pool.
std::string poolFileBytes(const StoredPool& from);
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
// The same without the throw: false, with why.
bool readPoolFile(const std::string& path, StoredPool& into, FileIdentity& identity, std::string& why);
// Why no pool file stands at the path (none, or not a regular file); empty when one does. Taken
// before a lock, which would leave its file beside a name that leads nowhere.
std::string poolFileAbsence(const std::string& path);
// Replaces a pool file with new bytes, keeping the old file as NAME.BAK, and refuses when the
// file is no longer the one read (when that is given), or when the name is another user's link.
ReplaceFault writePoolFile(const std::string& name, const std::string& bytes, const FileIdentity* asRead);
// The copy of a pool whose save was refused over a file changed elsewhere: NAME.CONFLICT beside
// it, replaced if there is one.
std::string conflictFileName(const std::string& poolFile);
ReplaceFault writeConflictFile(const std::string& poolFile, const std::string& bytes);
// Why a pool file could not be replaced or locked, in words.
std::string poolFaultText(int error);
// The last of the tests a pool must pass: its kind is this program's, 2.
bool isPoolOfThisKind(const StoredPool& pool);

// A command that changes a pool holds a lock on it from the pool prompt to its end, so that a
// copy of the program at another terminal (or a tool) cannot change it at the same time: the
// file .NAME.lock beside the pool file, locked by the kernel for as long as this process holds
// it open. Nothing goes on unlocked: a lock that cannot be had (a folder at its name, a folder
// that takes no new file, a file system without locks, another user's link at the pool's name)
// is refused, and why says so in words.
enum class PoolLock { taken, heldElsewhere, refused };
PoolLock takePoolLock(const std::string& poolFile, std::string* why = nullptr);
// Lets go of the one pool lock this process holds, if any.
void releasePoolLock();
