#include "tools/entry/request_door.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/entry/entry_server.h"

namespace {

bool isTokenChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); });
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct OneRequest {
    DoorVerdict::Kind kind = DoorVerdict::incomplete;
    int status = 0;
    std::size_t length = 0;
    bool continueWanted = false;
};

OneRequest refusedWith(int status) { return {DoorVerdict::refused, status, 0, false}; }

// The next line of text from at, without its CR LF; false when it has not come whole yet. A line
// ended by LF alone, or with a CR inside it, is no line of HTTP.
enum class LineRead { whole, incomplete, wrong };
LineRead nextLine(std::string_view text, std::size_t& at, std::string_view& line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return LineRead::incomplete;
    if (end == at || text[end - 1] != '\r') return LineRead::wrong;
    line = text.substr(at, end - 1 - at);
    at = end + 1;
    return line.find('\r') == std::string_view::npos ? LineRead::whole : LineRead::wrong;
}

bool hexSize(std::string_view text, std::size_t& size) {
    if (text.empty() || text.size() > 8) return false;
    size = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        size = size * 16 + static_cast<std::size_t>(digit);
    }
    return true;
}

// A chunked body from at: its length, or incomplete, or refused.
OneRequest chunkedBody(std::string_view text, std::size_t at, std::size_t bodyLimit) {
    std::size_t total = 0;
    for (;;) {
        std::string_view line;
        LineRead read = nextLine(text, at, line);
        if (read == LineRead::incomplete) return text.size() - at > 64 ? refusedWith(400) : OneRequest{};
        if (read == LineRead::wrong) return refusedWith(400);
        std::string_view sizeText = line.substr(0, line.find(';'));
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return refusedWith(400);
        std::size_t size = 0;
        if (!hexSize(withoutBlanks(sizeText), size)) return refusedWith(400);
        total += size;
        if (total > bodyLimit) return refusedWith(413);
        if (size == 0) {
            // No trailer fields: the empty line ends the body.
            read = nextLine(text, at, line);
            if (read == LineRead::incomplete) return {};
            if (read == LineRead::wrong || !line.empty()) return refusedWith(400);
            return {DoorVerdict::whole, 0, at, false};
        }
        if (text.size() - at < size + 2) return {};
        if (text.substr(at + size, 2) != "\r\n") return refusedWith(400);
        at += size + 2;
    }
}

OneRequest oneRequest(std::string_view text, std::size_t bodyLimit) {
    std::size_t at = 0;
    std::string_view line;
    auto headerBlockLong = [&] { return text.size() > longestHeaderBlock; };
    LineRead read = nextLine(text, at, line);
    if (read == LineRead::incomplete) return headerBlockLong() ? refusedWith(431) : OneRequest{};
    if (read == LineRead::wrong) return refusedWith(400);

    // The request line: METHOD SP TARGET SP VERSION, one space each.
    std::size_t first = line.find(' '), second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return refusedWith(400);
    std::string_view method = line.substr(0, first), target = line.substr(first + 1, second - first - 1),
                     version = line.substr(second + 1);
    if (!isToken(method) || target.empty() || target[0] != '/') return refusedWith(400);
    for (char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return refusedWith(400);
    const bool http11 = version == "HTTP/1.1";
    if (!http11 && version != "HTTP/1.0") {
        bool looksLikeVersion = version.size() == 8 && version.starts_with("HTTP/") && version[5] >= '0' &&
                                version[5] <= '9' && version[6] == '.' && version[7] >= '0' && version[7] <= '9';
        return refusedWith(looksLikeVersion ? 505 : 400);
    }

    int lengths = 0, encodings = 0, hosts = 0;
    std::size_t bodyLength = 0;
    bool chunked = false, expectsContinue = false;
    for (;;) {
        read = nextLine(text, at, line);
        if (read == LineRead::incomplete) return headerBlockLong() ? refusedWith(431) : OneRequest{};
        if (read == LineRead::wrong) return refusedWith(400);
        if (at > longestHeaderBlock) return refusedWith(431);
        if (line.empty()) break;
        if (line[0] == ' ' || line[0] == '\t') return refusedWith(400);   // a folded line
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return refusedWith(400);
        std::string_view value = withoutBlanks(line.substr(colon + 1));
        for (char c : value)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return refusedWith(400);
        const std::string name = lowered(line.substr(0, colon));
        if (name == "content-length") {
            if (++lengths > 1 || value.empty() || value.size() > 10 ||
                value.find_first_not_of("0123456789") != std::string_view::npos)
                return refusedWith(400);
            bodyLength = static_cast<std::size_t>(std::stoull(std::string(value)));
        } else if (name == "transfer-encoding") {
            if (++encodings > 1 || lowered(value) != "chunked") return refusedWith(400);
            chunked = true;
        } else if (name == "host") {
            ++hosts;
        } else if (name == "expect") {
            expectsContinue = lowered(value) == "100-continue";
        }
    }
    if (hosts > 1 || (http11 && hosts == 0) || (lengths > 0 && encodings > 0) || (chunked && !http11))
        return refusedWith(400);
    OneRequest body = chunked ? chunkedBody(text, at, bodyLimit)
                      : bodyLength > bodyLimit ? refusedWith(413)
                      : text.size() - at < bodyLength ? OneRequest{}
                                                      : OneRequest{DoorVerdict::whole, 0, at + bodyLength, false};
    body.continueWanted = body.kind == DoorVerdict::incomplete && expectsContinue && http11;
    return body;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

}   // namespace

DoorVerdict checkRequests(std::string_view bytes, std::size_t bodyLimit) {
    DoorVerdict verdict;
    std::size_t at = 0;
    for (;;) {
        // Empty lines before a request line are passed over, as a server should.
        while (bytes.substr(at).starts_with("\r\n")) at += 2;
        if (at >= bytes.size() || (bytes.size() - at == 1 && bytes[at] == '\r')) {
            verdict.kind = verdict.requests > 0 ? DoorVerdict::whole : DoorVerdict::incomplete;
            return verdict;
        }
        OneRequest one = oneRequest(bytes.substr(at), bodyLimit);
        if (one.kind == DoorVerdict::refused) {
            verdict = DoorVerdict{};
            verdict.kind = DoorVerdict::refused;
            verdict.status = one.status;
            return verdict;
        }
        if (one.kind == DoorVerdict::incomplete) {
            verdict.kind = verdict.requests > 0 ? DoorVerdict::whole : DoorVerdict::incomplete;
            verdict.more = true;
            verdict.continueWanted = one.continueWanted && verdict.requests == 0;
            return verdict;
        }
        at += one.length;
        ++verdict.requests;
        verdict.length = at;
    }
}

std::string doorAnswerBytes(const HttpResponse& response) {
    std::string bytes = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    return bytes + response.body;
}

bool AddressPace::allow(const std::string& address, std::int64_t now, int requests, bool& floodStarted) {
    floodStarted = false;
    // Now and then the addresses that are full again and have not been refused for a minute go.
    if (now - lastSweep > 10000) {
        lastSweep = now;
        for (auto it = addresses.begin(); it != addresses.end();) {
            const Bucket& bucket = it->second;
            const bool full = bucket.tokens + static_cast<double>(now - bucket.at) * perSecond / 1000.0 >= burst;
            const bool quiet = bucket.refusedAt < 0 || now - bucket.refusedAt > 60000;
            it = full && quiet ? addresses.erase(it) : std::next(it);
        }
    }
    auto [found, isNew] = addresses.try_emplace(address);
    Bucket& bucket = found->second;
    if (isNew) {
        bucket.tokens = burst;
        bucket.at = now;
    }
    bucket.tokens = std::min<double>(burst, bucket.tokens + static_cast<double>(now - bucket.at) * perSecond / 1000.0);
    bucket.at = now;
    if (bucket.tokens >= requests) {
        bucket.tokens -= requests;
        return true;
    }
    floodStarted = bucket.refusedAt < 0 || now - bucket.refusedAt > 60000;
    bucket.refusedAt = now;
    return false;
}
