// The door's rules on raw request bytes: what is whole, what must wait, and what a strict reader
// refuses that a lax one would take; and how many requests an address may send.
#include "tools/entry/request_door.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tools/entry/entry_server.h"

namespace {

using namespace std::string_literals;

const std::string get = "GET /e/abc/ HTTP/1.1\r\nHost: pool.test\r\n\r\n";
std::string post(const std::string& headers, const std::string& body) {
    return "POST /e/abc/save HTTP/1.1\r\nHost: pool.test\r\n" + headers + "\r\n" + body;
}

TEST(RequestDoor, TakesWhatHttpAllowsAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string bytes;
        DoorVerdict::Kind kind;
        int status, requests;
    };
    const auto whole = DoorVerdict::whole, waits = DoorVerdict::incomplete, refused = DoorVerdict::refused;
    const std::string huge(9000, 'b');
    for (const Case& c : std::vector<Case>{
             {"a GET", get, whole, 0, 1},
             {"HTTP/1.0 without Host", "GET / HTTP/1.0\r\n\r\n", whole, 0, 1},
             {"a form", post("Content-Length: 5\r\n", "a=b&c"), whole, 0, 1},
             {"a chunked form", post("Transfer-Encoding: chunked\r\n", "3\r\na=b\r\n2;x=y\r\n&c\r\n0\r\n\r\n"), whole, 0, 1},
             {"empty lines before the request", "\r\n\r\n" + get, whole, 0, 1},
             {"three in a row", get + get + get, whole, 0, 3},
             {"header names in any case, blanks around values", "GET / HTTP/1.1\r\nhOsT:  x \t\r\n\r\n", whole, 0, 1},
             {"half a request line", "GET /e/ab", waits, 0, 0},
             {"the headers without their end", "GET / HTTP/1.1\r\nHost: x\r\n", waits, 0, 0},
             {"a body not yet whole", post("Content-Length: 9\r\n", "a=b"), waits, 0, 0},
             {"chunks not yet ended", post("Transfer-Encoding: chunked\r\n", "3\r\na=b\r\n"), waits, 0, 0},
             {"two Content-Lengths", post("Content-Length: 5\r\nContent-Length: 3\r\n", "a=b&c"), refused, 400, 0},
             {"one Content-Length twice", post("Content-Length: 5\r\nContent-Length: 5\r\n", "a=b&c"), refused, 400, 0},
             {"a Content-Length that is no number", post("Content-Length: 5x\r\n", "a=b&c"), refused, 400, 0},
             {"a negative Content-Length", post("Content-Length: -5\r\n", "a=b&c"), refused, 400, 0},
             {"Content-Length and chunked", post("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n"), refused, 400, 0},
             {"a coding beside chunked", post("Transfer-Encoding: gzip, chunked\r\n", "0\r\n\r\n"), refused, 400, 0},
             {"chunked in HTTP/1.0", "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", refused, 400, 0},
             {"a chunk size that is no number", post("Transfer-Encoding: chunked\r\n", "zz\r\n"), refused, 400, 0},
             {"a trailer field", post("Transfer-Encoding: chunked\r\n", "0\r\nX-A: b\r\n\r\n"), refused, 400, 0},
             {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", refused, 400, 0},
             {"two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", refused, 400, 0},
             {"two Hosts in HTTP/1.0", "GET / HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", refused, 400, 0},
             {"a NUL in the path", "GET /e/a\0b HTTP/1.1\r\nHost: x\r\n\r\n"s, refused, 400, 0},
             {"a control byte in the path", "GET /e/a\x01 HTTP/1.1\r\nHost: x\r\n\r\n", refused, 400, 0},
             {"a byte above ASCII in the path", "GET /e/\xC3\xA9 HTTP/1.1\r\nHost: x\r\n\r\n", refused, 400, 0},
             {"a NUL in a header", "GET / HTTP/1.1\r\nHost: x\0y\r\n\r\n"s, refused, 400, 0},
             {"a CR inside a line", "GET / HTTP/1.1\r\nHost: x\ry\r\n\r\n", refused, 400, 0},
             {"two spaces in the request line", "GET  / HTTP/1.1\r\nHost: x\r\n\r\n", refused, 400, 0},
             {"no version", "GET /\r\nHost: x\r\n\r\n", refused, 400, 0},
             {"a path not from the root", "GET e/abc HTTP/1.1\r\nHost: x\r\n\r\n", refused, 400, 0},
             {"a method that is no token", "G(T / HTTP/1.1\r\nHost: x\r\n\r\n", refused, 400, 0},
             {"HTTP/2.0 as text", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", refused, 505, 0},
             {"a folded header", "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\r\n b\r\n\r\n", refused, 400, 0},
             {"a space before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", refused, 400, 0},
             {"a header without a colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", refused, 400, 0},
             {"bare line feeds", "GET / HTTP/1.1\nHost: x\n\n", refused, 400, 0},
             {"headers beyond 8 KiB", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + huge + "\r\n\r\n", refused, 431, 0},
             {"headers beyond 8 KiB, not yet ended", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + huge, refused, 431, 0},
             {"a body beyond the form's limit", post("Content-Length: 4097\r\n", ""), refused, 413, 0},
             {"chunks beyond the form's limit", post("Transfer-Encoding: chunked\r\n", "1001\r\n"), refused, 413, 0},
             {"a good request, then a wrong one", get + "GET / HTTP/1.1\r\n\r\n", refused, 400, 0},
         }) {
        DoorVerdict verdict = checkRequests(c.bytes, 4096);
        EXPECT_EQ(verdict.kind, c.kind) << c.what;
        EXPECT_EQ(verdict.status, c.status) << c.what;
        EXPECT_EQ(verdict.requests, c.requests) << c.what;
        if (c.kind == DoorVerdict::whole) {
            EXPECT_EQ(verdict.length, c.bytes.size()) << c.what;
        }
    }
}

// Whole requests with the start of another behind them: the door knows how far they go and that
// more is coming.
TEST(RequestDoor, WholeRequestsBeforeOneStillComing) {
    const std::string bytes = get + get + "GET / HT";
    DoorVerdict verdict = checkRequests(bytes, 4096);
    EXPECT_EQ(verdict.kind, DoorVerdict::whole);
    EXPECT_EQ(verdict.requests, 2);
    EXPECT_EQ(verdict.length, 2 * get.size());
    EXPECT_TRUE(verdict.more);
    EXPECT_FALSE(checkRequests(get + get, 4096).more);
    // A body that waits for 100 Continue: asked for once its headers are whole.
    EXPECT_TRUE(checkRequests(post("Expect: 100-continue\r\nContent-Length: 5\r\n", ""), 4096).continueWanted);
    EXPECT_FALSE(checkRequests(post("Expect: 100-continue\r\nContent-Length: 5\r\n", "a=b&c"), 4096).continueWanted);
    EXPECT_FALSE(checkRequests(post("Content-Length: 5\r\n", ""), 4096).continueWanted);
}

// The door's own answers carry what every page of the server carries.
TEST(RequestDoor, ItsOwnAnswersCarryTheSafetyHeaders) {
    for (int status : {400, 408, 413, 429, 431, 500, 505}) {
        const std::string bytes = doorAnswerBytes(refusedAtTheEdge(status));
        EXPECT_TRUE(bytes.starts_with("HTTP/1.1 " + std::to_string(status) + " ")) << bytes.substr(0, 40);
        for (const char* header : {"\r\nContent-Security-Policy: default-src 'none'", "\r\nX-Frame-Options: DENY\r\n",
                                   "\r\nX-Content-Type-Options: nosniff\r\n", "\r\nReferrer-Policy: no-referrer\r\n",
                                   "\r\nCache-Control: no-store\r\n", "\r\nConnection: close\r\n",
                                   "\r\nContent-Type: text/html; charset=utf-8\r\n"})
            EXPECT_NE(bytes.find(header), std::string::npos) << status << header;
        const std::size_t bodyAt = bytes.find("\r\n\r\n") + 4;
        EXPECT_NE(bytes.find("\r\nContent-Length: " + std::to_string(bytes.size() - bodyAt) + "\r\n"), std::string::npos);
    }
    EXPECT_NE(doorAnswerBytes(refusedAtTheEdge(429)).find("\r\nRetry-After: 5\r\n"), std::string::npos);
}

// A burst, then a steady rate; the flood said once; quiet addresses forgotten.
TEST(RequestDoor, AnAddressMaySendABurstThenASteadyRate) {
    AddressPace pace(10, 5);
    bool said = false;
    int allowed = 0, saidTimes = 0;
    for (int k = 0; k < 30; ++k) {
        allowed += pace.allow("192.0.2.1", 1000, 1, said);
        saidTimes += said;
    }
    EXPECT_EQ(allowed, 10);
    EXPECT_EQ(saidTimes, 1);
    EXPECT_TRUE(pace.allow("192.0.2.2", 1000, 3, said)) << "another address has its own";
    EXPECT_FALSE(pace.allow("192.0.2.1", 1100, 1, said)) << "half a token in 100 ms";
    EXPECT_TRUE(pace.allow("192.0.2.1", 1200, 1, said));
    EXPECT_FALSE(said);
    EXPECT_FALSE(pace.allow("192.0.2.1", 1200, 3, said));
    EXPECT_FALSE(said) << "the same flood";
    EXPECT_EQ(pace.addressesKept(), 2u);
    EXPECT_TRUE(pace.allow("192.0.2.3", 200000, 1, said));
    EXPECT_EQ(pace.addressesKept(), 1u) << "the quiet ones are forgotten";
}

}   // namespace
