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
#include <list>
#include <map>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tools/entry/request_door.h"
#include "model/number_text.h"
#include "platform/tool_text.h"

namespace {

// A request must be in whole within a few seconds of its connection, however its bytes trickle
// in; an answer the client does not read is dropped after some idle seconds. Connections are
// bounded in all and per address (a web server in front counts as one address, so its share is
// large); the newest connection takes the place of the oldest unfinished one, so that a crowd
// of slow clients cannot keep a player out.
constexpr long long wholeRequestMilliseconds = 5000;
constexpr long long drainMilliseconds = 2000;
constexpr unsigned answerIdleSeconds = 10;
constexpr int mostConnections = 4096;
constexpr int connectionsPerAddress = 256;
constexpr int requestBurst = 600, requestsPerSecond = 200;
constexpr std::size_t connectionMemory = 32 * 1024;
// While entries wait for the pool's lock, how often it is tried again. Saves are taken into the
// pool file once the server has had no request for a moment (a pool write syncs the disk twice,
// which players saving at once should not wait for), and within a few seconds in any case.
constexpr long retryMilliseconds = 5000;
constexpr long quietMilliseconds = 150;
constexpr long longestApplyDelay = 2000;
constexpr long busyMilliseconds = 1000;

long long monotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Exchange {
    HttpRequest request;
    bool started = false;
    bool answered = false;   // the answer waits in answer for the journal's sync
    HttpResponse answer;
};

// A connection at the door: its requests are still coming, or it was answered there and is
// read to its end before it is closed (so that the answer is not lost to a reset).
struct DoorConnection {
    int socket = -1;
    std::string address;
    sockaddr_storage peer{};
    socklen_t peerLength = 0;
    long long arrivedAt = 0;
    bool anyBytes = false;
    bool halfClosed = false;
    bool continueSent = false;
    bool closing = false;
    long long closeBy = 0;
};

// A connection handed to the library: the requests the door saw on it, the last of which is
// answered with Connection: close (whatever came after it was never checked).
struct HandedConnection {
    std::string address;
    int requestsLeft = 1;
};

// What the library's callbacks share with the loop.
struct Edge {
    explicit Edge(EntrySite& site) : site(site) {}
    EntrySite& site;
    ServerClock clock;
    MHD_Daemon* daemon = nullptr;
    std::vector<std::pair<MHD_Connection*, Exchange*>> waitingForSync;
    long long lastRequest = 0;

    int listening = -1, doorEvents = -1;
    int connectionLimit = mostConnections;
    std::list<DoorConnection> door;   // in the order they came
    std::map<int, std::list<DoorConnection>::iterator> doorBySocket;
    std::map<std::string, int> connectionsOf;   // by address, at the door and in the library
    int connections = 0;
    std::map<int, HandedConnection> handing;    // by socket, until the library has taken it
    AddressPace pace{requestBurst, requestsPerSecond};
    long long acceptAgainAt = 0;   // out of descriptors: accepting waits until then
    long long nextSweep = 0;

    std::int64_t now() {
        return believedTime(clock, static_cast<std::int64_t>(std::time(nullptr)), monotonicMilliseconds(), site.log);
    }
    void forget(const std::string& address) {
        auto found = connectionsOf.find(address);
        if (found != connectionsOf.end() && --found->second <= 0) connectionsOf.erase(found);
        --connections;
    }
};

// --- The library's side ------------------------------------------------------------------------

void* startExchange(void*, const char* uri, MHD_Connection*) {
    Exchange* exchange = new Exchange;
    exchange->request.target = uri ? uri : "";
    return exchange;
}

void endExchange(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
}

void connectionNotice(void* context, MHD_Connection* connection, void** socketContext,
                      MHD_ConnectionNotificationCode code) {
    Edge& edge = *static_cast<Edge*>(context);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        auto found = info ? edge.handing.find(info->connect_fd) : edge.handing.end();
        if (found == edge.handing.end()) return;
        *socketContext = new HandedConnection(found->second);
        edge.handing.erase(found);
    } else if (auto* handed = static_cast<HandedConnection*>(*socketContext)) {
        edge.forget(handed->address);
        delete handed;
        *socketContext = nullptr;
    }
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
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    auto* handed = info ? static_cast<HandedConnection*>(info->socket_context) : nullptr;
    if (!handed || --handed->requestsLeft <= 0) MHD_add_response_header(response, "Connection", "close");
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
        // The headers; the answer comes at the call after the body (answered now, the library
        // would close the connection and drop the requests that follow on it).
        exchange->started = true;
        request.method = method ? method : "";
        MHD_get_connection_values(connection, MHD_HEADER_KIND, addHeader, &request);
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        std::size_t room = request.body.size() < longestFormBody ? longestFormBody - request.body.size() : 0;
        if (*uploadSize > room) request.bodyTooLarge = true;
        request.body.append(upload, std::min<std::size_t>(*uploadSize, room));
        *uploadSize = 0;
        return MHD_YES;
    }
    edge.lastRequest = monotonicMilliseconds();
    HttpResponse answer = answerRequest(site, request, edge.now());
    if (!site.savesUnsynced) return respond(connection, answer);
    // Saved, not yet on the disk: the answer goes once the round's saves are synced together.
    exchange->answer = std::move(answer);
    exchange->answered = true;
    MHD_suspend_connection(connection);
    edge.waitingForSync.emplace_back(connection, exchange);
    return MHD_YES;
}

// One sync for every save of the round, then their answers.
void answerSavedRequests(Edge& edge) {
    if (edge.waitingForSync.empty()) return;
    if (int error = syncSaves(edge.site)) {
        edge.site.log.push_back(std::string("the journal could not be synced: ") + std::strerror(error));
        for (auto& waiting : edge.waitingForSync) waiting.second->answer = refusedAtTheEdge(500);
    }
    for (auto& waiting : edge.waitingForSync) MHD_resume_connection(waiting.first);
    edge.waitingForSync.clear();
    // The library takes a resumed connection up at its next run, and sends its answer at the one
    // after; the epoll descriptor need not show either.
    MHD_run(edge.daemon);
    MHD_run(edge.daemon);
}

// --- The door ----------------------------------------------------------------------------------

std::string addressText(const sockaddr_storage& peer) {
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) inet_ntop(AF_INET, &in6->sin6_addr.s6_addr[12], text, sizeof text);
        else inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    } else if (peer.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr, text, sizeof text);
    }
    return text[0] ? text : "a local socket";
}

void closeAtTheDoor(Edge& edge, std::list<DoorConnection>::iterator connection) {
    ::close(connection->socket);   // which takes it out of the door's epoll set too
    edge.doorBySocket.erase(connection->socket);
    edge.forget(connection->address);
    edge.door.erase(connection);
}

// The door's own answer, then the connection is read to its end for a moment and closed.
void answerAtTheDoor(Edge& edge, DoorConnection& connection, int status, long long now) {
    const std::string bytes = doorAnswerBytes(refusedAtTheEdge(status));
    (void)!::send(connection.socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(connection.socket, SHUT_WR);
    connection.closing = true;
    connection.closeBy = now + drainMilliseconds;
    (void)edge;
}

// Makes room for one more connection from the address: the oldest one still at the door goes,
// of that address when it has too many, else of all. False when there is none to go.
bool makeRoom(Edge& edge, const std::string& address) {
    const bool addressFull = edge.connectionsOf[address] >= connectionsPerAddress;
    if (!addressFull && edge.connections < edge.connectionLimit) return true;
    for (auto it = edge.door.begin(); it != edge.door.end(); ++it) {
        if (addressFull && it->address != address) continue;
        closeAtTheDoor(edge, it);
        return true;
    }
    return false;
}

void acceptConnections(Edge& edge, long long now) {
    for (int accepted = 0; accepted < 64; ++accepted) {
        DoorConnection connection;
        connection.peerLength = sizeof connection.peer;
        connection.socket = ::accept4(edge.listening, reinterpret_cast<sockaddr*>(&connection.peer),
                                      &connection.peerLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection.socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the oldest unfinished connection makes room, or accepting waits.
                if (!edge.door.empty()) {
                    closeAtTheDoor(edge, edge.door.begin());
                    continue;
                }
                edge.acceptAgainAt = now + 100;
            }
            return;
        }
        connection.address = addressText(connection.peer);
        if (!makeRoom(edge, connection.address)) {
            ::close(connection.socket);
            continue;
        }
        connection.arrivedAt = now;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
        event.data.fd = connection.socket;
        if (::epoll_ctl(edge.doorEvents, EPOLL_CTL_ADD, connection.socket, &event) != 0) {
            ::close(connection.socket);
            continue;
        }
        ++edge.connectionsOf[connection.address];
        ++edge.connections;
        edge.door.push_back(connection);
        edge.doorBySocket[connection.socket] = std::prev(edge.door.end());
    }
}

void handOver(Edge& edge, std::list<DoorConnection>::iterator connection, int requests, long long now) {
    bool floodStarted = false;
    if (!edge.pace.allow(connection->address, now, requests, floodStarted)) {
        if (floodStarted)
            edge.site.log.push_back("requests from " + connection->address + " come faster than " +
                                    std::to_string(requestsPerSecond) +
                                    " a second: the others are refused until they slow down");
        answerAtTheDoor(edge, *connection, 429, now);
        return;
    }
    const int socket = connection->socket;
    ::epoll_ctl(edge.doorEvents, EPOLL_CTL_DEL, socket, nullptr);
    edge.handing[socket] = {connection->address, requests};
    const sockaddr_storage peer = connection->peer;
    const socklen_t peerLength = connection->peerLength;
    const std::string address = connection->address;
    edge.doorBySocket.erase(socket);
    edge.door.erase(connection);   // still counted: the library's close notice lets it go
    if (MHD_add_connection(edge.daemon, socket, reinterpret_cast<const sockaddr*>(&peer), peerLength) != MHD_YES) {
        // The library has closed it.
        if (edge.handing.erase(socket) > 0) edge.forget(address);
    }
}

// What has come on a connection at the door so far; timeUp: nothing more is waited for.
void lookAt(Edge& edge, std::list<DoorConnection>::iterator connection, long long now, bool timeUp = false) {
    static char bytes[doorBytes];
    if (connection->closing) {
        for (;;) {
            ssize_t got = ::recv(connection->socket, bytes, sizeof bytes, 0);
            if (got > 0) continue;
            if (got < 0 && errno == EINTR) continue;
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closeAtTheDoor(edge, connection);
            return;
        }
    }
    ssize_t got = ::recv(connection->socket, bytes, sizeof bytes, MSG_PEEK);
    if (got < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) closeAtTheDoor(edge, connection);
        return;
    }
    if (got == 0) {   // gone before a request
        closeAtTheDoor(edge, connection);
        return;
    }
    connection->anyBytes = true;
    const std::size_t seen = static_cast<std::size_t>(got);
    DoorVerdict verdict = checkRequests(std::string_view(bytes, seen), longestFormBody);
    const bool full = seen >= sizeof bytes;
    const bool nothingMore = full || connection->halfClosed || timeUp;
    if (verdict.kind == DoorVerdict::refused) {
        answerAtTheDoor(edge, *connection, verdict.status, now);
    } else if (verdict.kind == DoorVerdict::whole && (!verdict.more || nothingMore)) {
        handOver(edge, connection, verdict.requests, now);
    } else if (verdict.kind == DoorVerdict::incomplete && nothingMore) {
        answerAtTheDoor(edge, *connection, full ? 431 : timeUp ? 408 : 400, now);
    } else if (verdict.continueWanted && !connection->continueSent) {
        // The body comes once it is asked for, as the request says.
        static const char goOn[] = "HTTP/1.1 100 Continue\r\n\r\n";
        (void)!::send(connection->socket, goOn, sizeof goOn - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        connection->continueSent = true;
    }
}

void lookAtTheDoor(Edge& edge, long long now) {
    epoll_event events[256];
    int ready = ::epoll_wait(edge.doorEvents, events, 256, 0);
    for (int k = 0; k < ready; ++k) {
        auto found = edge.doorBySocket.find(events[k].data.fd);
        if (found == edge.doorBySocket.end()) continue;
        if (events[k].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) found->second->halfClosed = true;
        lookAt(edge, found->second, now);
    }
}

// A request not whole in time is answered 408 (a connection that sent nothing is just closed;
// whole requests before it are answered); an answered one is closed once its moment of reading
// is over.
void sweepTheDoor(Edge& edge, long long now) {
    if (now < edge.nextSweep) return;
    edge.nextSweep = now + 100;
    for (auto it = edge.door.begin(); it != edge.door.end();) {
        auto next = std::next(it);
        if (it->closing && now >= it->closeBy) {
            closeAtTheDoor(edge, it);
        } else if (!it->closing && now - it->arrivedAt >= wholeRequestMilliseconds) {
            // The requests that came whole are answered; one still coming is too late.
            if (it->anyBytes) lookAt(edge, it, now, true);
            else closeAtTheDoor(edge, it);
        }
        it = next;
    }
}

// Enough descriptors for every connection the server keeps, as far as the system allows.
int connectionsTheSystemAllows() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
    const rlim_t wanted = mostConnections + 64;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    const long allowed = static_cast<long>(limit.rlim_cur) - 64;
    return static_cast<int>(std::clamp<long>(allowed, 16, mostConnections));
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
    if (handle < 0 || ::bind(handle, reinterpret_cast<sockaddr*>(&storage), size) != 0 || ::listen(handle, 4096) != 0) {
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

int serveEntries(EntrySite& site, ServeLock& lock, const std::string& listen) {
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
    Edge edge(site);
    edge.clock.wallAtStart = static_cast<std::int64_t>(std::time(nullptr));
    edge.clock.monotonicAtStart = monotonicMilliseconds();
    edge.listening = handle;
    edge.connectionLimit = connectionsTheSystemAllows();
    edge.doorEvents = ::epoll_create1(EPOLL_CLOEXEC);
    edge.daemon = MHD_start_daemon(
        MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr, nullptr, handleRequest, &edge,
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(edge.connectionLimit), MHD_OPTION_CONNECTION_TIMEOUT,
        answerIdleSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionMemory, MHD_OPTION_URI_LOG_CALLBACK,
        startExchange, nullptr, MHD_OPTION_NOTIFY_COMPLETED, endExchange, nullptr, MHD_OPTION_NOTIFY_CONNECTION,
        connectionNotice, &edge, MHD_OPTION_UNESCAPE_CALLBACK, keepEscapes, nullptr, MHD_OPTION_SIGPIPE_HANDLED_BY_APP,
        1, MHD_OPTION_END);
    const MHD_DaemonInfo* info = edge.daemon ? MHD_get_daemon_info(edge.daemon, MHD_DAEMON_INFO_EPOLL_FD) : nullptr;
    if (!info || signals < 0 || edge.doorEvents < 0) {
        std::fprintf(stderr, "quintaro-entry: the HTTP server could not start\n");
        return 1;
    }
    const int events = info->epoll_fd;
    const std::string address = "http://" + addressOf(handle) + "/";
    std::printf("listening on %s\n", address.c_str());
    std::fflush(stdout);
    lock.sayWho(address);

    // Entries saved before a restart that never reached the pool file; a journal of before
    // in the format of now.
    closeAtDeadline(site, edge.now());
    foldJournalWhenLong(site);
    if (entriesWaiting(site) > 0) applyWaitingEntries(site, edge.now());
    writeLog(site);
    long long lastRetry = monotonicMilliseconds(), wantedSince = 0, lastTraffic = 0;
    for (;;) {
        long long now = monotonicMilliseconds();
        if (site.applyWanted && wantedSince == 0) wantedSince = now;
        long long wait = 60000;
        MHD_UNSIGNED_LONG_LONG libraryWait = 0;
        if (MHD_get_timeout(edge.daemon, &libraryWait) == MHD_YES)
            wait = std::min<long long>(wait, static_cast<long long>(libraryWait));
        if (site.applyWanted)
            wait = std::min(
                wait,
                std::max(0LL, std::min(edge.lastRequest + quietMilliseconds, wantedSince + longestApplyDelay) - now));
        if (!site.waitReason.empty()) wait = std::min(wait, std::max(0LL, lastRetry + retryMilliseconds - now));
        if (!site.closed) {
            long long untilDeadline = (site.settings.deadline.at - static_cast<long long>(edge.now())) * 1000;
            wait = std::min(wait, std::max(0LL, untilDeadline));
        }
        if (!edge.door.empty()) wait = std::min(wait, std::max(0LL, edge.nextSweep - now));
        // Right after traffic the library may hold work it shows nowhere (answers to finish): it
        // gets a run every few milliseconds for a moment; an idle server sleeps.
        if (now - lastTraffic < busyMilliseconds) wait = std::min<long long>(wait, 2);
        const bool accepting = now >= edge.acceptAgainAt;
        if (!accepting) wait = std::min(wait, std::max(0LL, edge.acceptAgainAt - now));
        pollfd watched[4] = {{events, POLLIN, 0}, {signals, POLLIN, 0}, {edge.doorEvents, POLLIN, 0},
                             {accepting ? handle : -1, POLLIN, 0}};
        int ready = ::poll(watched, 4, static_cast<int>(std::min<long long>(wait, 60000)));
        if (ready < 0 && errno != EINTR) break;
        if (watched[1].revents & POLLIN) break;
        now = monotonicMilliseconds();
        if (ready > 0) lastTraffic = now;
        if (watched[3].revents & POLLIN) acceptConnections(edge, now);
        if (watched[2].revents & POLLIN) lookAtTheDoor(edge, now);
        sweepTheDoor(edge, now);
        // A second run closes what the first finished with: the library does not always show
        // that work on its epoll descriptor or in its timeout.
        MHD_run(edge.daemon);
        MHD_run(edge.daemon);
        answerSavedRequests(edge);

        now = monotonicMilliseconds();
        if (site.applyWanted && wantedSince == 0) wantedSince = now;
        const std::int64_t clock = edge.now();
        bool applyNow = closeAtDeadline(site, clock);
        if (site.applyWanted && (now - edge.lastRequest >= quietMilliseconds || now - wantedSince >= longestApplyDelay))
            applyNow = true;
        if (!site.waitReason.empty() && now - lastRetry >= retryMilliseconds) applyNow = true;
        if (applyNow && edge.waitingForSync.empty()) {
            applyWaitingEntries(site, clock);
            foldJournalWhenLong(site);
            lastRetry = monotonicMilliseconds();
            wantedSince = 0;
        }
        writeLog(site);
    }
    while (!edge.door.empty()) closeAtTheDoor(edge, edge.door.begin());
    MHD_stop_daemon(edge.daemon);
    // What was saved last gets one more try before the server goes.
    if (entriesWaiting(site) > 0) applyWaitingEntries(site, edge.now());
    foldJournalWhenLong(site);
    writeLog(site);
    return 0;
}
