#include "platform/safe_file.h"

#include "platform/screen.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool writeAll(int handle, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

static std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

int replaceTarget(const std::string& name, std::string& target, bool ownLinksOnly) {
    target = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode)) return 0;
        if (ownLinksOnly && info.st_uid != ::geteuid() && info.st_uid != 0) return foreignLinkError;
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 256);
        ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) >= link.size()) return ENAMETOOLONG;
        std::string next(link.data(), static_cast<std::size_t>(length));
        target = next[0] == '/' ? next : folderOf(target) + next;
    }
    return ELOOP;
}

// What tells this machine and this PID namespace from others that share the folder (another
// machine on a network share, a container): a process id means something only where it was given.
static const std::string& placeTag() {
    static const std::string tag = [] {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        char space[128] = {};
        ssize_t length = ::readlink("/proc/self/ns/pid", space, sizeof space - 1);
        std::string place =
            std::string(host) + "\n" + (length > 0 ? std::string(space, static_cast<std::size_t>(length)) : "");
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : place) hash = (hash ^ c) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        return std::string(hex);
    }();
    return tag;
}

std::string temporaryFileName(const std::string& folder, long pid, long serial) {
    return folder + ".quintaro-" + placeTag() + "-" + std::to_string(pid) + "-" + std::to_string(serial) + ".tmp";
}

// A temporary file of our own beside the target; the mode given is narrowed by the umask as for
// any new file.
static int createTemporary(const std::string& folder, std::string& temporary) {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryFileName(folder, ::getpid(), static_cast<long>((ticks + attempt * 7919) % 1000000007));
        int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (handle >= 0 || errno != EEXIST) return handle;
    }
    errno = EEXIST;
    return -1;
}

static FileIdentity identityFrom(const struct stat& info) {
    FileIdentity identity;
    identity.present = true;
    identity.regular = S_ISREG(info.st_mode);
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::int64_t>(info.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return identity;
}

FileIdentity fileIdentity(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 ? identityFrom(info) : FileIdentity{};
}

FileIdentity fileIdentity(int handle) {
    struct stat info {};
    return ::fstat(handle, &info) == 0 ? identityFrom(info) : FileIdentity{};
}

static bool copyFile(const std::string& from, const std::string& to, mode_t mode) {
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    bool copied = out >= 0;
    char buffer[65536];
    while (copied) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = writeAll(out, std::string(buffer, static_cast<std::size_t>(got)));
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0) copied = false;
    if (!copied && out >= 0) ::unlink(to.c_str());
    return copied;
}

// The backup is made under a temporary name and renamed over the last one, so a NAME.BAK is
// always a whole file. 0 or why there is none. An empty file (a name tested before the pool was
// first saved) is no backup worth keeping.
static int keepBackupOf(const std::string& target, const struct stat& old) {
    if (old.st_size == 0) return 0;
    std::string backup = target + ".BAK";
    // A NAME.BAK that is the pool file itself (a save cut off between its two renames) would make
    // the rename below a no-op and leave the temporary behind.
    struct stat kept {};
    if (::lstat(backup.c_str(), &kept) == 0 && kept.st_dev == old.st_dev && kept.st_ino == old.st_ino &&
        ::unlink(backup.c_str()) != 0)
        return errno;
    std::string temporary;
    int handle = createTemporary(folderOf(target), temporary);
    if (handle < 0) return errno;
    ::close(handle);
    ::unlink(temporary.c_str());
    if (::link(target.c_str(), temporary.c_str()) != 0 && !copyFile(target, temporary, old.st_mode & 07777))
        return errno != 0 ? errno : EIO;
    if (::rename(temporary.c_str(), backup.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    return 0;
}

// The process whose temporary file this name is (".quintaro-PLACE-PID-N.tmp"), 0 for a temporary
// of another machine or PID namespace or of an older form, -1 for any other name.
static pid_t temporaryOwner(const char* name) {
    const char* prefix = ".quintaro-";
    std::size_t length = std::strlen(name);
    if (std::strncmp(name, prefix, std::strlen(prefix)) != 0 || length < 14 ||
        std::strcmp(name + length - 4, ".tmp") != 0)
        return -1;
    const char* p = name + std::strlen(prefix);
    const std::string& place = placeTag();
    if (std::strncmp(p, place.c_str(), place.size()) != 0 || p[place.size()] != '-') return 0;
    p += place.size() + 1;
    long long pid = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9' && pid < 1000000000; ++p) pid = pid * 10 + (*p - '0');
    if (p == digits || *p++ != '-') return 0;
    digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == digits || std::strcmp(p, ".tmp") != 0) return 0;
    return static_cast<pid_t>(pid);
}

// A run killed in the middle of a save leaves its temporary file beside the target; the next save
// in that folder removes those of this place whose process has gone. A process id of another
// place cannot be asked: such a temporary goes only once it is a day old, when no save is still
// writing it.
static void removeStaleTemporaries(const std::string& folder) {
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!directory) return;
    const std::time_t dayAgo = std::time(nullptr) - 24 * 60 * 60;
    while (const dirent* entry = ::readdir(directory)) {
        pid_t owner = temporaryOwner(entry->d_name);
        if (owner < 0 || owner == ::getpid()) continue;
        if (owner > 0 && (::kill(owner, 0) == 0 || errno != ESRCH)) continue;   // still running, or not ours to ask
        std::string path = folder + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (owner == 0 && info.st_mtim.tv_sec >= dayAgo) continue;
        ::unlink(path.c_str());
    }
    ::closedir(directory);
}

// A file size limit ends a process with SIGXFSZ; for a save it is a write refused, as on a full disk.
struct FileSizeSignalIgnored {
    struct sigaction before {};
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &before);
    }
    ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &before, nullptr); }
};

ReplaceFault replaceFileSafely(const std::string& name, const std::string& bytes, const ReplaceOptions& options) {
    // A slow disk keeps the program waiting: the terminal shows the message drawn for the save.
    showScreenNow();
    std::string target;
    if (int error = replaceTarget(name, target, options.ownLinksOnly)) return {error, true};
    // Not through a link: one swapped in since it was looked at is refused, not followed.
    struct stat old {};
    bool oldExists = ::lstat(target.c_str(), &old) == 0;
    if (oldExists && !S_ISREG(old.st_mode)) return {S_ISDIR(old.st_mode) ? EISDIR : EINVAL, true};
    // A file the user may not write stays as it is, as it would for a save in place.
    if (oldExists && ::access(target.c_str(), W_OK) != 0) return {errno, true};

    FileSizeSignalIgnored noSignal;
    std::string folder = folderOf(target);
    removeStaleTemporaries(folder);
    std::string temporary;
    int handle = createTemporary(folder, temporary);
    if (handle < 0) return {errno, true};
    auto fail = [&](int error, bool open) {
        if (open) ::close(handle);
        ::unlink(temporary.c_str());
        return ReplaceFault{error, true};
    };
    if (oldExists) {
        // The group first: a shared pool stays the group's, and a change of group may clear bits.
        struct stat made {};
        if (::fstat(handle, &made) == 0 && made.st_gid != old.st_gid &&
            ::fchown(handle, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not a member of that group: the file keeps the folder's or the user's group.
        }
        if (::fchmod(handle, old.st_mode & 07777) != 0) return fail(errno, true);
    }
    if (!writeAll(handle, bytes)) return fail(errno, true);
    if (::fsync(handle) != 0) return fail(errno, true);
    if (::close(handle) != 0) return fail(errno, false);
    if (options.expected) {
        FileIdentity now = fileIdentity(target);
        bool counts = now.present && !(now.regular && now.size < options.absentBelow);
        if (counts && now != *options.expected) {
            ReplaceFault refused = fail(ESTALE, false);
            refused.changedElsewhere = true;
            return refused;
        }
    }
    ReplaceFault done;
    if (options.keepBackup && oldExists) done.backupError = keepBackupOf(target, old);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno, false);

    // The rename reaches the disk only with its folder. A folder we may not open for reading, or
    // a file system without this sync, is as far as we can go.
    int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        int error = ::fsync(directory) == 0 ? 0 : errno;
        ::close(directory);
        if (error != 0 && error != EINVAL && error != EROFS) {
            done.error = error;
            done.oldFileKept = false;
        }
    }
    return done;
}

// The lock file, made if need be, never through a link; -1 and why when there is none to lock.
static int openLockFile(const std::string& lockFile, int permissions, long group, int& why) {
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    for (int attempt = 0; attempt < 10; ++attempt) {
        int handle = ::open(lockFile.c_str(), O_RDWR | flags);
        // Another user's lock file: a lock on a read-only handle is a lock all the same.
        if (handle < 0 && (errno == EACCES || errno == EROFS)) handle = ::open(lockFile.c_str(), O_RDONLY | flags);
        if (handle >= 0) {
            struct stat info {};
            if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode)) return handle;
            why = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            ::close(handle);
            return -1;
        }
        if (errno != ENOENT) {
            why = errno == ELOOP || errno == EMLINK ? ELOOP : errno;
            return -1;
        }
        handle =
            ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, permissions >= 0 ? permissions & 0666 : 0666);
        if (handle >= 0) {
            // The umask narrowed the bits: whoever may change the guarded file may lock it.
            struct stat made {};
            if (group >= 0 && ::fstat(handle, &made) == 0 && made.st_gid != static_cast<gid_t>(group) &&
                ::fchown(handle, static_cast<uid_t>(-1), static_cast<gid_t>(group)) != 0) {
                // Not a member of that group: the folder's or the user's group stays.
            }
            if (permissions >= 0) ::fchmod(handle, static_cast<mode_t>(permissions & 0666));
            return handle;
        }
        if (errno != EEXIST) {
            why = errno;
            return -1;
        }
    }
    why = EAGAIN;
    return -1;
}

FileLockResult takeFileLock(const std::string& lockFile, int& handle, int* error, int permissions, long group) {
    int why = 0;
    handle = openLockFile(lockFile, permissions, group, why);
    if (handle < 0) {
        if (error) *error = why;
        return FileLockResult::unavailable;
    }
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) return FileLockResult::taken;
        if (errno == EINTR) continue;
        int refused = errno;
        ::close(handle);
        handle = -1;
        if (refused == EWOULDBLOCK) return FileLockResult::heldElsewhere;
        if (error) *error = refused;
        return FileLockResult::unavailable;
    }
}

// The lock file stays: whether a pool is free is the kernel's lock, not the file.
void releaseFileLock(int& handle) {
    if (handle >= 0) ::close(handle);
    handle = -1;
}
