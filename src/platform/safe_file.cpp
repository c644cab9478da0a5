#include "platform/safe_file.h"

#include "platform/screen.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static bool writeAll(int handle, const std::string& bytes) {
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

int replaceTarget(const std::string& name, std::string& target) {
    target = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode)) return 0;
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 256);
        ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) >= link.size()) return ENAMETOOLONG;
        std::string next(link.data(), static_cast<std::size_t>(length));
        target = next[0] == '/' ? next : folderOf(target) + next;
    }
    return ELOOP;
}

// A temporary file of our own beside the target; the mode given is narrowed by the umask as for
// any new file.
static int createTemporary(const std::string& folder, std::string& temporary) {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + ".quintaro-" + std::to_string(::getpid()) + "-" +
                    std::to_string((ticks + attempt * 7919) % 1000000007) + ".tmp";
        int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (handle >= 0 || errno != EEXIST) return handle;
    }
    errno = EEXIST;
    return -1;
}

static FileIdentity identityFrom(const struct stat& info) {
    FileIdentity identity;
    identity.present = true;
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
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
// always a whole file.
static void keepBackupOf(const std::string& target, mode_t mode) {
    std::string temporary;
    int handle = createTemporary(folderOf(target), temporary);
    if (handle < 0) return;
    ::close(handle);
    ::unlink(temporary.c_str());
    if (::link(target.c_str(), temporary.c_str()) != 0 && !copyFile(target, temporary, mode & 07777)) return;
    if (::rename(temporary.c_str(), (target + ".BAK").c_str()) != 0) ::unlink(temporary.c_str());
}

// The process whose temporary file this name is (".quintaro-PID-N.tmp"), or 0 for any other name.
static pid_t temporaryOwner(const char* name) {
    const char* prefix = ".quintaro-";
    if (std::strncmp(name, prefix, std::strlen(prefix)) != 0) return 0;
    const char* p = name + std::strlen(prefix);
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
// in that folder removes those whose process has gone.
static void removeStaleTemporaries(const std::string& folder) {
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!directory) return;
    while (const dirent* entry = ::readdir(directory)) {
        pid_t owner = temporaryOwner(entry->d_name);
        if (owner <= 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;   // still running, or not ours to ask
        std::string path = folder + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(directory);
}

ReplaceFault replaceFileSafely(const std::string& name, const std::string& bytes, const ReplaceOptions& options) {
    // A slow disk keeps the program waiting: the terminal shows the message drawn for the save.
    showScreenNow();
    std::string target;
    if (int error = replaceTarget(name, target)) return {error, true};
    struct stat old {};
    bool oldExists = ::stat(target.c_str(), &old) == 0;
    if (oldExists && !S_ISREG(old.st_mode)) return {S_ISDIR(old.st_mode) ? EISDIR : EINVAL, true};
    // A file the user may not write stays as it is, as it would for a save in place.
    if (oldExists && ::access(target.c_str(), W_OK) != 0) return {errno, true};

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
    if (oldExists && ::fchmod(handle, old.st_mode & 07777) != 0) return fail(errno, true);
    if (!writeAll(handle, bytes)) return fail(errno, true);
    if (::fsync(handle) != 0) return fail(errno, true);
    if (::close(handle) != 0) return fail(errno, false);
    if (options.expected && fileIdentity(target) != *options.expected) {
        ReplaceFault refused = fail(ESTALE, false);
        refused.changedElsewhere = true;
        return refused;
    }
    if (options.keepBackup && oldExists) keepBackupOf(target, old.st_mode);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno, false);

    // The rename reaches the disk only with its folder. A folder we may not open for reading, or
    // a file system without this sync, is as far as we can go.
    int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        int error = ::fsync(directory) == 0 ? 0 : errno;
        ::close(directory);
        if (error != 0 && error != EINVAL && error != EROFS) return {error, false};
    }
    return {0, true};
}

FileLockResult takeFileLock(const std::string& lockFile, int& handle) {
    handle = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (handle < 0) return FileLockResult::unavailable;
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) return FileLockResult::taken;
        if (errno == EINTR) continue;
        int error = errno;
        ::close(handle);
        handle = -1;
        return error == EWOULDBLOCK ? FileLockResult::heldElsewhere : FileLockResult::unavailable;
    }
}

// The lock file stays: whether a pool is free is the kernel's lock, not the file.
void releaseFileLock(int& handle) {
    if (handle >= 0) ::close(handle);
    handle = -1;
}
