#include "tools/entry/mail_delivery.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/entry/record_file.h"
#include "platform/tool_text.h"

extern char** environ;

namespace {

// The first line of what sendmail said, short and printable.
std::string firstLine(const std::string& said) {
    std::string line = said.substr(0, said.find('\n'));
    if (line.size() > 200) line.resize(200);
    return printable(line);
}

// SIGPIPE ignored while a sendmail that stops reading could send one.
class PipeSignalIgnored {
public:
    PipeSignalIgnored() { ::sigaction(SIGPIPE, nullptr, &before), std::signal(SIGPIPE, SIG_IGN); }
    ~PipeSignalIgnored() { ::sigaction(SIGPIPE, &before, nullptr); }

private:
    struct sigaction before {};
};

}   // namespace

Handed handToSendmail(const std::string& sendmail, const std::string& message, int seconds) {
    Handed handed;
    int input[2], said[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return {false, std::string("no pipe: ") + std::strerror(errno)};
    if (::pipe2(said, O_CLOEXEC) != 0) {
        ::close(input[0]), ::close(input[1]);
        return {false, std::string("no pipe: ") + std::strerror(errno)};
    }
    PipeSignalIgnored quiet;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, said[1], 1);
    posix_spawn_file_actions_adddup2(&actions, said[1], 2);
    std::string program = sendmail, t = "-t", oi = "-oi";
    char* arguments[] = {program.data(), t.data(), oi.data(), nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, sendmail.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(said[1]);
    if (spawned != 0) {
        ::close(input[1]), ::close(said[0]);
        return {false, "cannot run " + printable(sendmail) + ": " + std::strerror(spawned)};
    }
    ::fcntl(input[1], F_SETFL, O_NONBLOCK);
    ::fcntl(said[0], F_SETFL, O_NONBLOCK);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    std::size_t written = 0;
    std::string output;
    int status = 0;
    bool exited = false, writeFailed = false;
    int writeError = 0;
    while (!exited) {
        pollfd watched[2] = {{said[0], POLLIN, 0}, {input[1], POLLOUT, 0}};
        const nfds_t count = input[1] >= 0 ? 2 : 1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        // The child's end is looked at every 50 ms: one that left a process of its own holding
        // its output open has still taken the message once it has exited.
        ::poll(watched, count, static_cast<int>(std::min<long long>(left, 50)));
        if (watched[0].revents) {
            char buffer[4096];
            ssize_t got = ::read(said[0], buffer, sizeof buffer);
            if (got > 0 && output.size() < 4096) output.append(buffer, static_cast<std::size_t>(got));
        }
        if (count == 2 && watched[1].revents) {
            ssize_t put = ::write(input[1], message.data() + written, message.size() - written);
            if (put > 0) written += static_cast<std::size_t>(put);
            else if (put < 0 && errno != EAGAIN && errno != EINTR) writeFailed = true, writeError = errno;
            if (written == message.size() || writeFailed) {
                ::close(input[1]);
                input[1] = -1;
            }
        }
        exited = ::waitpid(child, &status, WNOHANG) == child;
    }
    if (input[1] >= 0) ::close(input[1]);
    if (!exited) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ::close(said[0]);
        return {false, printable(sendmail) + " did not take the message within " + std::to_string(seconds) + " seconds"};
    }
    char buffer[4096];
    for (ssize_t got; output.size() < 4096 && (got = ::read(said[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(said[0]);
    const std::string words = output.empty() ? "" : ": " + firstLine(output);
    if (WIFSIGNALED(status))
        return {false, printable(sendmail) + " was ended by signal " + std::to_string(WTERMSIG(status)) + words};
    if (WEXITSTATUS(status) != 0)
        return {false, printable(sendmail) + " exited with status " + std::to_string(WEXITSTATUS(status)) + words};
    if (written < message.size())
        return {false, printable(sendmail) + " did not read the whole message" +
                           (writeFailed ? std::string(": ") + std::strerror(writeError) : std::string())};
    handed.ok = true;
    return handed;
}

Handed appendToMbox(const std::string& file, const std::string& entry) {
    if (int error = appendRecordLines(file, "", entry)) return {false, printable(file) + ": " + recordFileFaultText(error)};
    return {true, ""};
}
