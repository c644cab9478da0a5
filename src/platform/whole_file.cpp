/*
 * Reads a file into a string in chunks of up to 64 KiB, from an open handle or by a name that it
 * opens and closes itself.
 */
#include "platform/whole_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

WholeFileRead readWholeFile(int handle, std::string& bytes, std::size_t limit, long stopAfterLines) {
    WholeFileRead result;
    char buffer[65536];
    long lineEnds = 0;
    // Lines are counted between chunks, so bytes may hold text beyond the last line asked for.
    while (stopAfterLines == 0 || lineEnds < stopAfterLines) {
        ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = errno;
            return result;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Chunks are appended, so what bytes held on entry counts towards the limit too. The test
        // follows each chunk, which bounds the excess to one buffer.
        if (bytes.size() > limit) {
            bytes.clear();
            result.tooLarge = true;
            return result;
        }
        if (stopAfterLines)
            for (ssize_t i = 0; i < got; ++i) lineEnds += buffer[i] == '\n';
    }
    return result;
}

WholeFileRead readWholeFile(const std::string& name, std::string& bytes, std::size_t limit, long stopAfterLines,
                            FileIdentity* identity) {
    // Without O_NONBLOCK a pipe of that name would hold the reader until something wrote to it.
    int handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (handle < 0) return {errno, false};
    if (identity) *identity = fileIdentity(handle);
    WholeFileRead result = readWholeFile(handle, bytes, limit, stopAfterLines);
    ::close(handle);   // read only: a failing close loses nothing
    return result;
}
