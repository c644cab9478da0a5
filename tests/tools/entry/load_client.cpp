// The load check's players: one thread each, all connected first, then saving at once through a
// barrier; each thread times its save from the first byte sent to the last byte of the answer.
// Prints "STATUS MILLISECONDS" per save. Usage: load_client PORT REQUESTS_FILE ORIGIN, each line of
// the file "PATH<TAB>BODY".
#include <arpa/inet.h>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const int port = std::atoi(argv[1]);
    const std::string origin = argv[3];
    std::ifstream file(argv[2]);
    std::vector<std::string> requests;
    for (std::string line; std::getline(file, line);) {
        std::size_t tab = line.find('\t');
        std::string path = line.substr(0, tab), body = line.substr(tab + 1);
        requests.push_back("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + origin +
                           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    std::vector<int> statuses(requests.size(), 0);
    std::vector<double> times(requests.size(), 0);
    std::barrier start(static_cast<std::ptrdiff_t>(requests.size()));
    std::vector<std::thread> players;
    for (std::size_t k = 0; k < requests.size(); ++k)
        players.emplace_back([&, k] {
            int handle = ::socket(AF_INET, SOCK_STREAM, 0);
            timeval limit{10, 0};
            ::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            int yes = 1;
            ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bool connected = ::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            start.arrive_and_wait();
            if (!connected) return;
            auto began = std::chrono::steady_clock::now();
            if (::send(handle, requests[k].data(), requests[k].size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(requests[k].size()))
                return;
            std::string answer;
            char buffer[16384];
            // As a browser reads it: the headers, then the body's announced length.
            std::size_t wanted = std::string::npos;
            for (ssize_t n; answer.size() < wanted && (n = ::recv(handle, buffer, sizeof buffer, 0)) > 0;) {
                answer.append(buffer, static_cast<std::size_t>(n));
                std::size_t end = answer.find("\r\n\r\n"), length = answer.find("Content-Length: ");
                if (end != std::string::npos && length != std::string::npos && length < end)
                    wanted = end + 4 + std::strtoul(answer.c_str() + length + 16, nullptr, 10);
            }
            times[k] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            if (answer.size() > 12) statuses[k] = std::atoi(answer.c_str() + 9);
            ::close(handle);
        });
    for (std::thread& player : players) player.join();
    for (std::size_t k = 0; k < requests.size(); ++k) std::printf("%d %.3f\n", statuses[k], times[k]);
    return 0;
}
