// The door of the entry server: the raw bytes of the requests on a new connection, checked
// before the HTTP library reads them (which takes a doubled Content-Length, a missing Host or a
// NUL in the request line), how many requests one address may send, and the bytes of an answer
// the door gives itself. Nothing here touches a socket or reads a clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct HttpResponse;

// The door reads at most this much of a connection before it is handed on, the header block of a
// request at most the first part of it.
constexpr std::size_t doorBytes = 16 * 1024;
constexpr std::size_t longestHeaderBlock = 8 * 1024;

struct DoorVerdict {
    enum Kind { incomplete, whole, refused };
    Kind kind = incomplete;
    int status = 0;            // refused: the answer, 400, 413, 431 or 505
    int requests = 0;          // the requests the bytes hold whole, one after another
    std::size_t length = 0;    // the bytes they take
    bool more = false;         // bytes of a further request follow them, not yet whole
    bool continueWanted = false;   // the request not yet whole has its headers and asks for
                                   // 100 Continue (Expect) before it sends its body
};

// The requests at the start of bytes, each a request line, header lines and the body its
// Content-Length or chunks give, as HTTP/1.1 has them and nothing looser: a request line of one
// method, one target without control bytes and HTTP/1.0 or HTTP/1.1; headers without folding or
// control bytes; one Content-Length at most, never beside Transfer-Encoding (which may only be
// chunked); exactly one Host on HTTP/1.1; a body of at most bodyLimit bytes. Refused as soon as
// one request is wrong, even after whole ones: a connection is answered in full or not at all.
DoorVerdict checkRequests(std::string_view bytes, std::size_t bodyLimit);

// The bytes of an answer the door sends itself, after which it closes the connection.
std::string doorAnswerBytes(const HttpResponse& response);

// How many requests each address may send: a burst, then a steady rate; an address that has been
// quiet for a while is forgotten, so that the table stays small.
class AddressPace {
public:
    AddressPace(int burst, int perSecond) : burst(burst), perSecond(perSecond) {}
    // True when the address may send these requests now (they are counted); false when it must
    // wait, and then floodStarted is true the first time in a while, for the log.
    bool allow(const std::string& address, std::int64_t nowMilliseconds, int requests, bool& floodStarted);
    std::size_t addressesKept() const { return addresses.size(); }

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t at = 0;
        std::int64_t refusedAt = -1;
    };
    int burst, perSecond;
    std::map<std::string, Bucket> addresses;
    std::int64_t lastSweep = 0;
};
