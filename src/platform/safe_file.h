// Replacing a file without ever losing the old one: the new bytes go to a temporary file beside
// it, are synced and renamed over it, with the old file's permission bits; a symbolic link keeps
// pointing where it did. On request the old file is kept as NAME.BAK, and the replace is refused
// when the file is no longer the one the caller read. The pool save and the tools' output files
// go through it. Also the identity of a file, and the advisory locks of files shared between
// processes.
#pragma once

#include <cstdint>
#include <string>

// What tells one state of a file on disk from another: the same file, unchanged since, has the
// same identity; a file replaced or written to has another.
struct FileIdentity {
    bool present = false;
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The file a name leads to (links followed); not present when there is none.
FileIdentity fileIdentity(const std::string& name);
FileIdentity fileIdentity(int handle);

struct ReplaceFault {
    int error = 0;              // 0 when the file was replaced
    bool oldFileKept = true;    // false only when the rename happened but the disk did not confirm it
    bool changedElsewhere = false;   // refused: the file is not the one the caller expected
};

struct ReplaceOptions {
    // The file must still be this one just before the rename (absent: not checked).
    const FileIdentity* expected = nullptr;
    // Keeps the file being replaced as NAME.BAK beside it, a hard link where the file system has
    // them, else a copy. A backup that cannot be made does not stop the replace.
    bool keepBackup = false;
};

// The file a replace writes: the name itself or, when that is a symbolic link, the file the links
// lead to (which need not exist yet). 0 or the error number.
int replaceTarget(const std::string& name, std::string& target);
ReplaceFault replaceFileSafely(const std::string& name, const std::string& bytes,
                               const ReplaceOptions& options = {});

// An advisory lock on a lock file, which the kernel drops when the process ends however it ends.
enum class FileLockResult { taken, heldElsewhere, unavailable };
// On taken, handle is the open lock file; unavailable means the folder or the file system gives
// no lock (the file cannot be made, or the file system does not lock).
FileLockResult takeFileLock(const std::string& lockFile, int& handle);
void releaseFileLock(int& handle);
