#include "tools/entry/http_edge.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "model/number_text.h"
#include "platform/tool_text.h"

namespace {

// Slow or stalled clients are dropped after this many idle seconds; the limits bound what all
// of them together can hold.
constexpr unsigned idleSeconds = 15;
constexpr unsigned connectionLimit = 400;
constexpr std::size_t connectionMemory = 16 * 1024;
// While entries wait for the pool's lock, how often it is tried again. Saves are taken into the
// pool file once the server has had no request for a moment (a pool write syncs the disk twice,
// which players saving at once should not wait for), and within a few seconds in any case.
constexpr long retryMilliseconds = 5000;
constexpr long quietMilliseconds = 150;
constexpr long longestApplyDelay = 2000;
constexpr long busyMilliseconds = 1000;

struct Exchange {
    HttpRequest request;
    bool started = false;
    bool answered = false;   // the answer waits in answer for the journal's sync
    HttpResponse answer;
};

// What the library's callbacks share with the loop.
struct Edge {
    EntrySite& site;
    std::vector<std::pair<MHD_Connection*, Exchange*>> waitingForSync;
    long long lastRequest = 0;
};

long long monotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void* startExchange(void*, const char* uri, MHD_Connection*) {
    Exchange* exchange = new Exchange;
    exchange->request.target = uri ? uri : "";
    return exchange;
}

void endExchange(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
}

// The path stays as sent: the server reads it itself.
size_t keepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

MHD_Result addHeader(void* context, MHD_ValueKind, const char* key, const char* value) {
    std::string name = lowerCase(key ? key : "");
    static_cast<HttpRequest*>(context)->headers.emplace_back(name, value ? value : "");
    return MHD_YES;
}

MHD_Result respond(MHD_Connection* connection, const HttpResponse& answer) {
    MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                             MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    for (const auto& [name, value] : answer.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
    MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result handleRequest(void* context, MHD_Connection* connection, const char*, const char* method, const char*,
                         const char* upload, size_t* uploadSize, void** exchangeContext) {
    Edge& edge = *static_cast<Edge*>(context);
    EntrySite& site = edge.site;
    Exchange* exchange = static_cast<Exchange*>(*exchangeContext);
    if (!exchange) return MHD_NO;
    if (exchange->answered) return respond(connection, exchange->answer);
    HttpRequest& request = exchange->request;
    if (!exchange->started) {
        exchange->started = true;
        request.method = method ? method : "";
        MHD_get_connection_values(connection, MHD_HEADER_KIND, addHeader, &request);
        // A body announced beyond the cap is answered at once, unread.
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        if (length && std::strtoull(length, nullptr, 10) > longestFormBody) {
            request.bodyTooLarge = true;
            return respond(connection, answerRequest(site, request, std::time(nullptr)));
        }
        if (request.method == "POST") return MHD_YES;   // the body follows
    }
    if (*uploadSize > 0) {
        // Past the cap nothing is kept; a chunked body is read to its end for its 413.
        std::size_t room = request.body.size() < longestFormBody ? longestFormBody - request.body.size() : 0;
        if (*uploadSize > room) request.bodyTooLarge = true;
        request.body.append(upload, std::min<std::size_t>(*uploadSize, room));
        *uploadSize = 0;
        return MHD_YES;
    }
    edge.lastRequest = monotonicMilliseconds();
    HttpResponse answer = answerRequest(site, request, std::time(nullptr));
    if (!site.savesUnsynced) return respond(connection, answer);
    // Saved, not yet on the disk: the answer goes once the round's saves are synced together.
    exchange->answer = std::move(answer);
    exchange->answered = true;
    MHD_suspend_connection(connection);
    edge.waitingForSync.emplace_back(connection, exchange);
    return MHD_YES;
}

// One sync for every save of the round, then their answers.
void answerSavedRequests(Edge& edge, MHD_Daemon* daemon) {
    if (edge.waitingForSync.empty()) return;
    if (int error = syncSaves(edge.site)) {
        edge.site.log.push_back(std::string("the journal could not be synced: ") + std::strerror(error));
        for (auto& waiting : edge.waitingForSync) {
            waiting.second->answer.status = 500;
            waiting.second->answer.body = "The picks could not be saved. Please try again in a moment.\n";
            waiting.second->answer.headers.erase(
                std::remove_if(waiting.second->answer.headers.begin(), waiting.second->answer.headers.end(),
                               [](const auto& header) { return header.first == "Location"; }),
                waiting.second->answer.headers.end());
        }
    }
    for (auto& waiting : edge.waitingForSync) MHD_resume_connection(waiting.first);
    edge.waitingForSync.clear();
    // The library takes a resumed connection up at its next run, and sends its answer at the one
    // after; the epoll descriptor need not show either.
    MHD_run(daemon);
    MHD_run(daemon);
}

void writeLog(EntrySite& site) {
    for (const std::string& line : site.log) std::fprintf(stderr, "quintaro-entry: %s\n", printable(line).c_str());
    std::fflush(stderr);
    site.log.clear();
}

// The listening socket for "HOST:PORT"; -1 with the reason.
int listenOn(const std::string& address, std::string& problem) {
    std::string host = address, port;
    bool six = false;
    if (!address.empty() && address[0] == '[') {
        std::size_t close = address.find(']');
        if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':') {
            problem = "--listen wants HOST:PORT, such as 127.0.0.1:8080 or [::1]:8080";
            return -1;
        }
        host = address.substr(1, close - 1);
        port = address.substr(close + 2);
        six = true;
    } else {
        std::size_t colon = address.rfind(':');
        if (colon == std::string::npos) {
            problem = "--listen wants HOST:PORT, such as 127.0.0.1:8080";
            return -1;
        }
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
    }
    char* end = nullptr;
    long number = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end != '\0' || number < 0 || number > 65535) {
        problem = "the port in --listen is not a number from 0 to 65535";
        return -1;
    }
    sockaddr_storage storage{};
    socklen_t size = 0;
    if (six) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(static_cast<std::uint16_t>(number));
        if (inet_pton(AF_INET6, host.c_str(), &in6->sin6_addr) != 1) size = 0;
        else size = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(static_cast<std::uint16_t>(number));
        if (inet_pton(AF_INET, host.c_str(), &in4->sin_addr) != 1) size = 0;
        else size = sizeof *in4;
    }
    if (size == 0) {
        problem = "the host in --listen is not an IP address: " + host;
        return -1;
    }
    int handle = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    if (handle >= 0) ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (handle < 0 || ::bind(handle, reinterpret_cast<sockaddr*>(&storage), size) != 0 || ::listen(handle, 256) != 0) {
        problem = "cannot listen on " + address + ": " + std::strerror(errno);
        if (handle >= 0) ::close(handle);
        return -1;
    }
    return handle;
}

std::string addressOf(int handle) {
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&storage), &size) != 0) return "?";
    char text[INET6_ADDRSTRLEN] = "";
    if (storage.ss_family == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        std::string address = "[";
        address += text;
        address += "]:";
        return address + std::to_string(ntohs(in6->sin6_port));
    }
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(in4->sin_port));
}

}   // namespace

int serveEntries(EntrySite& site, const std::string& listen) {
    int handle = -1;
    std::string problem;
    if (listen.empty()) {
        // Socket activation: systemd's first socket is descriptor 3.
        const char* pid = std::getenv("LISTEN_PID");
        const char* fds = std::getenv("LISTEN_FDS");
        if (!pid || !fds || std::atol(pid) != static_cast<long>(::getpid()) || std::atoi(fds) < 1) {
            std::fprintf(stderr, "quintaro-entry: no socket from systemd; give --listen HOST:PORT\n");
            return 1;
        }
        handle = 3;
        ::fcntl(handle, F_SETFD, FD_CLOEXEC);
        ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) | O_NONBLOCK);
        ::unsetenv("LISTEN_PID");
        ::unsetenv("LISTEN_FDS");
        ::unsetenv("LISTEN_FDNAMES");
    } else if ((handle = listenOn(listen, problem)) < 0) {
        std::fprintf(stderr, "quintaro-entry: %s\n", problem.c_str());
        return 1;
    }

    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGHUP);
    sigprocmask(SIG_BLOCK, &stopping, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    int signals = ::signalfd(-1, &stopping, SFD_NONBLOCK | SFD_CLOEXEC);

    site.syncSavesLater = true;
    Edge edge{site, {}, 0};
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, handleRequest, &edge, MHD_OPTION_LISTEN_SOCKET,
        handle, MHD_OPTION_CONNECTION_LIMIT, connectionLimit, MHD_OPTION_CONNECTION_TIMEOUT, idleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionMemory, MHD_OPTION_URI_LOG_CALLBACK, startExchange, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, endExchange, nullptr, MHD_OPTION_UNESCAPE_CALLBACK, keepEscapes, nullptr,
        MHD_OPTION_END);
    const MHD_DaemonInfo* info = daemon ? MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_EPOLL_FD) : nullptr;
    if (!info || signals < 0) {
        std::fprintf(stderr, "quintaro-entry: the HTTP server could not start\n");
        return 1;
    }
    const int events = info->epoll_fd;
    std::printf("listening on http://%s/\n", addressOf(handle).c_str());
    std::fflush(stdout);

    // Entries saved before a restart that never reached the pool file.
    closeAtDeadline(site, std::time(nullptr));
    if (entriesWaiting(site) > 0) applyWaitingEntries(site, std::time(nullptr));
    writeLog(site);
    long long lastRetry = monotonicMilliseconds(), wantedSince = 0, lastTraffic = 0;
    for (;;) {
        long long now = monotonicMilliseconds();
        if (site.applyWanted && wantedSince == 0) wantedSince = now;
        long long wait = 60000;
        MHD_UNSIGNED_LONG_LONG libraryWait = 0;
        if (MHD_get_timeout(daemon, &libraryWait) == MHD_YES)
            wait = std::min<long long>(wait, static_cast<long long>(libraryWait));
        if (site.applyWanted)
            wait = std::min(
                wait,
                std::max(0LL, std::min(edge.lastRequest + quietMilliseconds, wantedSince + longestApplyDelay) - now));
        if (!site.waitReason.empty()) wait = std::min(wait, std::max(0LL, lastRetry + retryMilliseconds - now));
        if (!site.closed) {
            long long untilDeadline = (site.settings.deadline.at - static_cast<long long>(std::time(nullptr))) * 1000;
            wait = std::min(wait, std::max(0LL, untilDeadline));
        }
        // Right after traffic the library may hold work it shows nowhere (connections it has not
        // accepted yet from a full backlog, answers to finish): it gets a run every few
        // milliseconds for a moment; an idle server sleeps.
        if (now - lastTraffic < busyMilliseconds) wait = std::min<long long>(wait, 2);
        pollfd watched[2] = {{events, POLLIN, 0}, {signals, POLLIN, 0}};
        int ready = ::poll(watched, 2, static_cast<int>(std::min<long long>(wait, 60000)));
        if (ready < 0 && errno != EINTR) break;
        if (watched[1].revents & POLLIN) break;
        if (ready > 0) lastTraffic = monotonicMilliseconds();
        // A second run closes what the first finished with: the library does not always show
        // that work on its epoll descriptor or in its timeout.
        MHD_run(daemon);
        MHD_run(daemon);
        answerSavedRequests(edge, daemon);

        now = monotonicMilliseconds();
        if (site.applyWanted && wantedSince == 0) wantedSince = now;
        const std::int64_t clock = std::time(nullptr);
        bool applyNow = closeAtDeadline(site, clock);
        if (site.applyWanted && (now - edge.lastRequest >= quietMilliseconds || now - wantedSince >= longestApplyDelay))
            applyNow = true;
        if (!site.waitReason.empty() && now - lastRetry >= retryMilliseconds) applyNow = true;
        if (applyNow && edge.waitingForSync.empty()) {
            applyWaitingEntries(site, clock);
            lastRetry = monotonicMilliseconds();
            wantedSince = 0;
        }
        writeLog(site);
    }
    MHD_stop_daemon(daemon);
    // What was saved last gets one more try before the server goes.
    if (entriesWaiting(site) > 0) applyWaitingEntries(site, std::time(nullptr));
    writeLog(site);
    return 0;
}
