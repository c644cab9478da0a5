// Replacing a file without ever losing the old one: the new bytes go to a temporary file beside
// it, are synced and renamed over it, with the old file's permission bits and group; a symbolic
// link keeps pointing where it did. On request the old file is kept as NAME.BAK, and the replace
// is refused when the file is no longer the one the caller read. The pool save and the tools' output files
// go through it. Also the identity of a file, and the advisory locks of files shared between
// processes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What tells one state of a file on disk from another: the same file, unchanged since, has the
// same identity; a file replaced or written to has another.
struct FileIdentity {
    bool present = false;
    bool regular = false;   // a plain file, not a folder, a device or a pipe
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The file a name leads to (links followed); not present when there is none.
FileIdentity fileIdentity(const std::string& name);
FileIdentity fileIdentity(int handle);

// Not a system error number: a name that is a symbolic link of another user's, not followed.
constexpr int foreignLinkError = -1;

struct ReplaceFault {
    int error = 0;              // 0 when the file was replaced
    bool oldFileKept = true;    // false only when the rename happened but the disk did not confirm it
    bool changedElsewhere = false;   // refused: the file is not the one the caller expected
    int backupError = 0;             // the file was replaced, but NAME.BAK could not be made (why)
};

struct ReplaceOptions {
    // A file standing under the name just before the rename must still be this one (absent:
    // not checked). A file gone since is written afresh.
    const FileIdentity* expected = nullptr;
    // Where a plain file shorter than this counts as no file, one standing there holds nothing
    // that check protects: it is replaced as a file gone would be.
    std::int64_t absentBelow = 0;
    // Keeps the file being replaced as NAME.BAK beside it, a hard link where the file system has
    // them, else a copy; an empty file is not kept. A backup that cannot be made does not stop
    // the replace.
    bool keepBackup = false;
    // In a folder others may write, a link they planted must not lead the replace into a file of
    // the user's: only links owned by the user or by root are followed.
    bool ownLinksOnly = false;
};

// Writes all the bytes, again after an interrupted or short write; false with errno set (ENOSPC
// for a write that takes nothing).
bool writeAll(int handle, std::string_view bytes);

// The file a replace writes: the name itself or, when that is a symbolic link, the file the links
// lead to (which need not exist yet). 0, the error number, or foreignLinkError when ownLinksOnly
// and a link on the way belongs to another user.
int replaceTarget(const std::string& name, std::string& target, bool ownLinksOnly = false);
// The name of a temporary file of process pid, on this machine and in this process's PID
// namespace, in folder (which ends in a slash or is empty).
std::string temporaryFileName(const std::string& folder, long pid, long serial);
ReplaceFault replaceFileSafely(const std::string& name, const std::string& bytes,
                               const ReplaceOptions& options = {});

// An advisory lock on a lock file, which the kernel drops when the process ends however it ends.
enum class FileLockResult { taken, heldElsewhere, unavailable };
// On taken, handle is the open lock file. The file is made with the permission bits given (as
// the file it guards has them, so that whoever may change that file may lock it) and the group
// of that file where it can be; an existing one this user may not write is locked through a
// read-only handle. Never through a symbolic link. unavailable when no lock can be had: error
// then says why (an error number; ELOOP for a link, EISDIR for a folder, EINVAL for anything
// else that is not a plain file).
// permissions and group below 0: as for any new file, the umask's and the folder's.
FileLockResult takeFileLock(const std::string& lockFile, int& handle, int* error = nullptr, int permissions = -1,
                            long group = -1);
void releaseFileLock(int& handle);
