#include "tools/entry/serve_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/safe_file.h"
#include "poolfile/pool_file.h"

namespace {

std::string heldBy(const std::string& lockFile) {
    std::string text;
    int handle = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle >= 0) {
        char buffer[256];
        ssize_t got = ::read(handle, buffer, sizeof buffer - 1);
        if (got > 0) text.assign(buffer, static_cast<std::size_t>(got));
        ::close(handle);
    }
    // "pid 4711\naddress http://127.0.0.1:8080/\n", as sayWho writes it.
    std::string pid, address;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.starts_with("pid ")) pid = line.substr(4);
        if (line.starts_with("address ")) address = line.substr(8);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    for (std::string* word : {&pid, &address})
        for (char& c : *word)
            if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
    if (pid.empty()) return "another quintaro-entry serves this pool or takes its entries in";
    return "quintaro-entry serve (pid " + pid + (address.empty() ? "" : ", " + address) + ") serves this pool";
}

}   // namespace

std::string serveLockFile(const std::string& poolFile) {
    std::string target;
    if (replaceTarget(poolFile, target, true) != 0) target = poolFile;
    std::size_t nameStart = target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1;
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".serve.lock";
}

ServeLock::ServeLock(const std::string& poolFile) {
    const std::string lockFile = serveLockFile(poolFile);
    struct stat pool {};
    const bool poolThere = ::stat(poolFile.c_str(), &pool) == 0 && S_ISREG(pool.st_mode);
    // A command that holds it only for a moment (apply) is waited for a little.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int error = 0;
        switch (takeFileLock(lockFile, handle, &error, poolThere ? static_cast<int>(pool.st_mode & 0666) : -1,
                             poolThere ? static_cast<long>(pool.st_gid) : -1)) {
        case FileLockResult::taken:
            // Whoever held it before says nothing any more.
            if (::ftruncate(handle, 0) != 0) {
                // Another user's lock file, open for reading only: it keeps what it says.
            }
            return;
        case FileLockResult::heldElsewhere: why = heldBy(lockFile); break;
        case FileLockResult::unavailable:
            why = "the lock " + lockFile.substr(lockFile.rfind('/') + 1) + " cannot be had: " +
                  (error == ELOOP ? std::string("it is a link") : poolFaultText(error));
            return;
        }
        if (why.find("(pid ") != std::string::npos) return;   // a server: it stays
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

ServeLock::~ServeLock() { releaseFileLock(handle); }

void ServeLock::sayWho(const std::string& address) {
    if (handle < 0) return;
    std::string text = "pid " + std::to_string(::getpid()) + "\n";
    if (!address.empty()) text += "address " + address + "\n";
    // The lock may be another user's file, open for reading only: then it says nothing.
    if (::ftruncate(handle, 0) == 0) (void)!::pwrite(handle, text.data(), text.size(), 0);
}
