#include "tools/entry/mail_message.h"

#include <ctime>

#include "tools/entry/entry_token.h"
#include "poolfile/pool_deadline.h"

namespace {

const char hexDigits[] = "0123456789ABCDEF";

bool isAtext(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool plainAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7F) return false;
    return true;
}

// The length of the UTF-8 character that starts with this byte.
std::size_t characterLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The text as "Q" encoded words of at most 75 characters each, separated by a folding line end
// ("\n "); a character is never split between two words. In a phrase only letters, digits and
// a few signs stand for themselves; a blank is "_".
std::vector<std::string> encodedWords(std::string_view utf8) {
    const std::string open = "=?UTF-8?Q?", close = "?=";
    const std::size_t room = 75 - open.size() - close.size();
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = std::min(characterLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        std::string encoded;
        for (std::size_t k = i; k < i + length; ++k) {
            const unsigned char c = static_cast<unsigned char>(utf8[k]);
            if (c == ' ') encoded += '_';
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '!' || c == '*' || c == '+' || c == '-' || c == '/')
                encoded += static_cast<char>(c);
            else {
                encoded += '=';
                encoded += hexDigits[c >> 4];
                encoded += hexDigits[c & 15];
            }
        }
        if (word.size() + encoded.size() > room) {
            words.push_back(open + word + close);
            word.clear();
        }
        word += encoded;
        i += length;
    }
    if (!word.empty() || words.empty()) words.push_back(open + word + close);
    return words;
}

std::string joinedFolded(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t k = 0; k < words.size(); ++k) out += (k ? "\n " : "") + words[k];
    return out;
}

// A plain ASCII text folded at its blanks so that no line passes 78 columns where a word allows.
std::string foldedAscii(std::size_t used, std::string_view text) {
    std::string out;
    std::size_t column = used;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start + 1);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);   // with its blank in front
        if (column + piece.size() > 78 && column > used && piece.starts_with(' ')) {
            out += '\n';
            column = 0;
        }
        out += piece;
        column += piece.size();
        if (end == text.size()) break;
        start = end;
    }
    return out;
}

std::string twoDigits(int value) { return std::string(1, char('0' + value / 10)) + char('0' + value % 10); }

}   // namespace

bool mailableAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    if (address.size() > 254 || at == std::string_view::npos || at == 0 || at > 64 ||
        address.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view local = address.substr(0, at), domain = address.substr(at + 1);
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
    for (char c : local)
        if (!isAtext(c) && c != '.') return false;
    if (domain.empty() || domain.front() == '.' || domain.back() == '.' || domain.find("..") != std::string_view::npos)
        return false;
    for (char c : domain)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    return true;
}

bool readMailAddress(std::string_view text, MailAddress& address) {
    const std::size_t open = text.rfind('<');
    if (open == std::string_view::npos) {
        address = {"", std::string(text)};
        return mailableAddress(text);
    }
    if (!text.ends_with('>')) return false;
    std::string_view name = text.substr(0, open);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    address = {std::string(name), std::string(text.substr(open + 1, text.size() - open - 2))};
    for (unsigned char c : address.name)
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') return false;
    return mailableAddress(address.address);
}

std::string addressHeader(const MailAddress& address) {
    const std::string bracketed = "<" + address.address + ">";
    if (address.name.empty()) return bracketed;
    bool atoms = true;
    for (char c : address.name) atoms = atoms && (isAtext(c) || c == ' ');
    if (atoms && address.name.front() != ' ' && address.name.back() != ' ') return address.name + " " + bracketed;
    if (plainAscii(address.name)) {
        std::string quoted = "\"";
        for (char c : address.name) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        return quoted + "\" " + bracketed;
    }
    return joinedFolded(encodedWords(address.name)) + "\n " + bracketed;
}

std::string textHeader(std::string_view name, std::string_view utf8) {
    const std::string start = std::string(name) + ": ";
    if (plainAscii(utf8) && !utf8.starts_with(' ') && utf8.find("=?") == std::string_view::npos)
        return start + foldedAscii(start.size(), utf8) + "\n";
    return start + joinedFolded(encodedWords(utf8)) + "\n";
}

std::string mailDate(std::int64_t at, int offsetMinutes) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t local = static_cast<std::time_t>(at + offsetMinutes * 60);
    std::tm t{};
    gmtime_r(&local, &t);
    const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return std::string(days[t.tm_wday]) + ", " + std::to_string(t.tm_mday) + " " + months[t.tm_mon] + " " +
           std::to_string(t.tm_year + 1900) + " " + twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" +
           twoDigits(t.tm_sec) + " " + (offsetMinutes < 0 ? "-" : "+") + twoDigits(offset / 60) + twoDigits(offset % 60);
}

std::string quotedPrintable(std::string_view utf8) {
    std::string out, line;
    auto flush = [&](bool hard) {
        out += line;
        out += hard ? "\n" : "=\n";
        line.clear();
    };
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= utf8.size(); ++i) {
        if (i == utf8.size() || utf8[i] == '\n') {
            // A blank or tab at the end of a line would be lost on the way.
            if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
                const char last = line.back();
                line.pop_back();
                if (line.size() + 3 > 75) flush(false);
                line += last == ' ' ? "=20" : "=09";
            }
            if (i == utf8.size()) {
                if (!line.empty()) flush(true);
                break;
            }
            flush(true);
            lineStart = i + 1;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const bool atStart = line.empty() && i == lineStart;
        const bool guarded = atStart && (utf8.substr(i).starts_with("From ") || c == '.');
        std::string piece;
        if (c == '=' || c >= 0x7F || (c < 0x20 && c != '\t') || guarded) {
            piece = {'=', hexDigits[c >> 4], hexDigits[c & 15]};
        } else {
            piece = std::string(1, static_cast<char>(c));
        }
        // Soft breaks keep the encoded lines at 76 with their '=', never inside an escape.
        if (line.size() + piece.size() > 75) flush(false);
        line += piece;
    }
    return out;
}

std::string base64Lines(std::string_view bytes) {
    const std::string text = base64Text(bytes);
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += 76) out += text.substr(at, 76) + "\n";
    return out;
}

std::string messageText(const MailMessage& message, const std::string& boundary) {
    std::string out = "From: " + addressHeader(message.from) + "\n";
    out += "To: " + addressHeader(message.to) + "\n";
    out += textHeader("Subject", message.subject);
    out += "Date: " + mailDate(message.date, message.offsetMinutes) + "\n";
    out += "Message-ID: <" + message.messageId + ">\n";
    for (const auto& [name, value] : message.headers) out += name + ": " + value + "\n";
    out += "MIME-Version: 1.0\n";
    const std::string textPart = "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n" +
                                 quotedPrintable(message.text);
    if (message.calendar.empty()) return out + textPart;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
    out += "This is a message in MIME format: the text, and the deadline as a calendar event.\n\n";
    out += "--" + boundary + "\n" + textPart;
    out += "--" + boundary + "\n";
    out += "Content-Type: text/calendar; charset=utf-8; method=PUBLISH; name=\"" + message.calendarFile + "\"\n";
    out += "Content-Disposition: attachment; filename=\"" + message.calendarFile + "\"\n";
    out += "Content-Transfer-Encoding: base64\n\n" + base64Lines(message.calendar);
    return out + "--" + boundary + "--\n";
}

namespace {

std::string calendarStamp(std::int64_t at) {
    // "2027-03-19T11:00:00Z" as 20270319T110000Z.
    std::string stamp;
    for (char c : utcStamp(at))
        if (c != '-' && c != ':') stamp += c;
    return stamp;
}

std::string calendarEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',') out += '\\';
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// A content line folded at 75 bytes, never inside a character.
std::string calendarLine(std::string_view line) {
    std::string out;
    std::size_t used = 0;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t length = std::min(characterLength(static_cast<unsigned char>(line[i])), line.size() - i);
        if (used + length > 75) {
            out += "\r\n ";
            used = 1;
        }
        out.append(line.substr(i, length));
        used += length;
        i += length;
    }
    return out + "\r\n";
}

}   // namespace

std::string calendarText(const CalendarEvent& event) {
    std::string out;
    for (const std::string& line : std::vector<std::string>{
             "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//QUINTARO pool desk//quintaro-entry//EN", "CALSCALE:GREGORIAN",
             "METHOD:PUBLISH", "BEGIN:VEVENT", "UID:" + event.uid, "DTSTAMP:" + calendarStamp(event.stamp),
             "DTSTART:" + calendarStamp(event.at), "SUMMARY:" + calendarEscaped(event.summary),
             "DESCRIPTION:" + calendarEscaped(event.description), "URL:" + event.url, "BEGIN:VALARM", "ACTION:DISPLAY",
             "TRIGGER:-PT2H", "DESCRIPTION:" + calendarEscaped(event.summary), "END:VALARM", "END:VEVENT", "END:VCALENDAR"})
        out += calendarLine(line);
    return out;
}

std::string mboxEntry(const std::string& message, const std::string& sender, std::int64_t at) {
    const std::time_t when = static_cast<std::time_t>(at);
    std::tm t{};
    gmtime_r(&when, &t);
    char date[64];
    std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &t);
    std::string out = "From " + (sender.empty() ? std::string("MAILER-DAEMON") : sender) + " " + date + "\n";
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        const std::string_view line(message.data() + start, end - start);
        const std::size_t quotes = line.find_first_not_of('>');
        if (quotes != std::string_view::npos && line.substr(quotes).starts_with("From ")) out += '>';
        out.append(line);
        out += '\n';
        start = end + 1;
    }
    return out + "\n";
}
