#include "tools/entry/record_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/entry/entry_token.h"
#include "platform/safe_file.h"
#include "platform/utf8.h"

namespace {

constexpr std::size_t hashDigits = 16;

// Every byte that could end or split a line, and the escape itself, as %XX.
std::string escaped(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescaped(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return isUtf8(out);
}

std::vector<std::string_view> split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}   // namespace

std::string recordLine(std::string_view mark, const std::vector<std::string>& fields) {
    std::string line(mark);
    for (const std::string& field : fields) {
        line += '\t';
        line += escaped(field);
    }
    const std::string hash = sha256Hex(line).substr(0, hashDigits);
    return line + '\t' + hash + '\n';
}

bool readRecordLine(std::string_view line, std::string_view mark, std::size_t count, std::vector<std::string>& fields) {
    std::size_t hashStart = line.rfind('\t');
    if (hashStart == std::string_view::npos || line.size() - hashStart - 1 != hashDigits) return false;
    if (sha256Hex(line.substr(0, hashStart)).substr(0, hashDigits) != line.substr(hashStart + 1)) return false;
    std::vector<std::string_view> parts = split(line.substr(0, hashStart), '\t');
    if (parts.size() != count + 1 || parts[0] != mark) return false;
    fields.assign(count, std::string());
    for (std::size_t k = 0; k < count; ++k)
        if (!unescaped(parts[k + 1], fields[k])) return false;
    return true;
}

bool wholeNumber(std::string_view text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

int openRecordFile(const std::string& file, int flags, int& handle) {
    handle = -1;
    std::string target;
    if (int error = replaceTarget(file, target, true)) return error;
    // Non-blocking, so that neither the open nor a read can hang the server's one thread.
    handle = ::open(target.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0640);
    if (handle < 0) return errno == ELOOP ? foreignLinkError : errno;
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(handle);
        handle = -1;
        return error;
    }
    return 0;
}

int appendRecordLines(const std::string& file, std::string_view header, std::string_view lines, bool sync) {
    int handle = -1;
    if (int error = openRecordFile(file, O_RDWR | O_APPEND | O_CREAT, handle)) return error;
    std::string text;
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        int error = errno;
        ::close(handle);
        return error;
    }
    if (info.st_size == 0) {
        text = header;
    } else {
        // A torn last line stays as it is, one line that is no record; the new ones follow it.
        char last = 0;
        if (::pread(handle, &last, 1, info.st_size - 1) == 1 && last != '\n') text.push_back('\n');
    }
    text += lines;
    if (!writeAll(handle, text)) {
        int error = errno;
        ::close(handle);
        return error;
    }
    int error = !sync || ::fdatasync(handle) == 0 ? 0 : errno;
    if (::close(handle) != 0 && error == 0) error = errno;
    return error;
}

std::string recordFileFaultText(int error) {
    if (error == foreignLinkError) return "its name is another user's link, which is not followed";
    if (error == EINVAL) return "it is not a plain file (a FIFO or a device?)";
    if (error == EISDIR) return "it is a folder";
    return std::strerror(error);
}
