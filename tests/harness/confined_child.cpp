/*
 * Forks a child, confines it, runs the step there and carries its failures back over a pipe. The
 * child first takes on its confinement; if that fails, it sends one refusal record and leaves with
 * a status of its own. Otherwise it collects the step's GoogleTest results and sends one record
 * for each that is not a success. The parent reads the pipe to its end, then waits for the child,
 * then replays the records as failures of the running test. Nothing but the records and the exit
 * status comes back, so variables the step changes keep their old values in the parent.
 */
#include "harness/confined_child.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The parent takes the confinement as refused only when it sees this status together with a
// refusal message; the status alone is reported as an abnormal end.
constexpr int refusedStatus = 3;

// This reads errno, so call it straight after the failing system call, before another call can
// change the value.
std::string because(const std::string& what) { return what + ": " + std::strerror(errno); }

// One write may take only part of the text, so the loop goes on from the bytes already done, and a
// signal's interruption is simply retried.
bool writeWhole(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeProcFile(const char* path, const std::string& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool done = writeWhole(fd, text);
    ::close(fd);
    return done;
}

// A record on the pipe: its kind, a line number and two texts, each text after its length.
void sendRecord(int fd, char kind, int line, const std::string& file, const std::string& message) {
    std::ostringstream out;
    out << kind << ' ' << line << ' ' << file.size() << ' ' << message.size() << '\n' << file << message;
    writeWhole(fd, out.str());
}

// The order matters: files change owner while the process is still the superuser, and the probe
// runs last with the reduced rights.
std::string handToNobody(const std::filesystem::path& folder) {
    // These ids serve when the system has no user entry called nobody.
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    std::error_code error;
    if (::chown(folder.c_str(), uid, gid) != 0) return because("chown " + folder.string());
    // Entries are changed with lchown, so a symbolic link itself changes owner and its target,
    // perhaps outside the folder, does not.
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (::lchown(entry.path().c_str(), uid, gid) != 0) return because("chown " + entry.path().string());
    if (error) return "listing " + folder.string() + ": " + error.message();
    // The user id goes last, because giving it up also gives up the right to change the groups.
    // Skipping setgroups would leave the superuser's extra groups in force.
    if (::setgroups(0, nullptr) != 0) return because("setgroups");
    if (::setgid(gid) != 0) return because("setgid nobody");
    if (::setuid(uid) != 0) return because("setuid nobody");
    // Becoming the superuser again has to fail, which shows that the saved user id was dropped
    // too.
    if (::geteuid() == 0 || ::setuid(0) == 0) return "the superuser's rights could not be dropped";
    // The folder itself is the user's: only what the step locks may refuse a save.
    const char* probe = ".confined-probe";
    int fd = ::open(probe, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return because("nobody cannot write in its own folder");
    ::close(fd);
    ::unlink(probe);
    return "";
}

std::string mountReadOnly(const std::filesystem::path& folder) {
    // Both ids are read before any unshare, because in a new user namespace they show as the
    // overflow id until the maps are written.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to a mount namespace of our own, a user namespace gives it; we stay
        // who we were inside it, so the files keep their owners.
        std::string refused = because("unshare(CLONE_NEWNS)");
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return refused + "; " + because("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        // The kernel wants setgroups denied before an unprivileged process may write gid_map. The
        // map "1000 1000 1" covers a single id, 1000, and keeps it the same on both sides.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return because("mapping the user into its namespace");
    }
    // With shared propagation the mounts made below would also appear outside this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return because("making the mounts private");
    // Binding the folder onto itself makes it a mount of its own, so the read-only flag can be set
    // on it without touching the file system around it.
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return because("bind mount");
    // A remount may not loosen the flags the mount came with.
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return because("statvfs");
    // statvfs reports ST_ flags while mount takes MS_ flags, so each one is carried over by name.
    unsigned long kept = 0;
    if (info.f_flag & ST_NOSUID) kept |= MS_NOSUID;
    if (info.f_flag & ST_NODEV) kept |= MS_NODEV;
    if (info.f_flag & ST_NOEXEC) kept |= MS_NOEXEC;
    if (info.f_flag & ST_NOATIME) kept |= MS_NOATIME;
    if (info.f_flag & ST_NODIRATIME) kept |= MS_NODIRATIME;
    if (info.f_flag & ST_RELATIME) kept |= MS_RELATIME;
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept, nullptr) != 0)
        return because("read-only remount");
    // The working folder was entered before the mount; enter it again, on the mount.
    if (::chdir(folder.c_str()) != 0) return because("chdir");
    const char* probe = ".confined-probe";
    // Only EROFS proves the point: a plain permission error would also stop the file from being
    // created, yet say nothing about the mount.
    if (::open(probe, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) >= 0 || errno != EROFS)
        return "the folder is not read-only after the remount";
    return "";
}

// Both ways out use _exit, so the child never returns into the test runner it was copied from.
[[noreturn]] void runChild(int fd, Confinement how, const std::filesystem::path& folder,
                           const std::function<void()>& step) {
    std::string refused;
    if (::chdir(folder.c_str()) != 0) refused = because("chdir");
    if (refused.empty()) refused = how == Confinement::asNobody ? handToNobody(folder) : mountReadOnly(folder);
    if (!refused.empty()) {
        sendRecord(fd, 'R', 0, "", refused);
        ::_exit(refusedStatus);
    }
    // The array outlives the reporter's scope. Inside it failures from all threads are collected,
    // not reported; once it closes, the normal reporter is back and the records can be sent.
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        // An exception is turned into a failure while the reporter is still in place, so it
        // travels like any other.
        try {
            step();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the confined step threw: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "the confined step threw an unknown exception";
        }
    }
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.type() == testing::TestPartResult::kSuccess) continue;
        sendRecord(fd, result.type() == testing::TestPartResult::kSkip ? 'S' : 'F', result.line_number(),
                   result.file_name() ? result.file_name() : "", result.message());
    }
    ::close(fd);
    ::_exit(0);   // no exit handlers: they belong to the parent
}
}  // namespace

std::string runConfined(Confinement how, const std::filesystem::path& folder, const std::function<void()>& step) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << because("pipe");
        return "";
    }
    // The child gets a copy of any output still in the stdio buffers, which could then be printed
    // twice.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << because("fork");
        return "";
    }
    if (child == 0) {
        ::close(ends[0]);
        runChild(ends[1], how, folder, step);
    }
    ::close(ends[1]);
    std::string records;
    char buffer[4096];
    // The pipe is drained before waitpid: a child with more records than the pipe holds would
    // block in write and never exit. Reading ends when the last write end closes, which is why the
    // parent has closed its own.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        records.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    std::string refused;
    std::istringstream in(records);
    char kind;
    int line;
    std::size_t fileLength, messageLength;
    // The get call takes the newline after the lengths, so that the reads below start exactly at
    // the file name.
    while (in >> kind >> line >> fileLength >> messageLength && in.get() == '\n') {
        std::string file(fileLength, '\0'), message(messageLength, '\0');
        in.read(file.data(), static_cast<std::streamsize>(fileLength));
        in.read(message.data(), static_cast<std::streamsize>(messageLength));
        if (kind == 'R') refused = message;
        else if (kind == 'F') ADD_FAILURE_AT(file.c_str(), line) << "(in the confined child) " << message;
        else ADD_FAILURE_AT(file.c_str(), line) << "the confined step skipped, which it may not: " << message;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == refusedStatus && !refused.empty()) return refused;
    // This catches a step that crashed or left with another status, even if no record arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the confined child did not end normally (wait status " << status << ")";
    return "";
}
