// One mail as the pool sends it, in the bytes sendmail and an mbox take: to one player only, the
// text in UTF-8 as quoted-printable, for an invitation the deadline as a calendar event (.ics)
// beside it, and every header word that is not plain ASCII encoded (RFC 2047), so that no name,
// apostrophe, comma or accent can break a header or add a recipient. Nothing here sends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MailAddress {
    std::string name;      // UTF-8; may be empty
    std::string address;   // checked by mailableAddress
};

struct MailMessage {
    MailAddress from, to;
    std::string subject;       // UTF-8
    std::int64_t date = 0;     // seconds since 1970, shown in offsetMinutes' zone
    int offsetMinutes = 0;
    std::string messageId;     // without its angle brackets
    std::vector<std::pair<std::string, std::string>> headers;   // more headers, ASCII values
    std::string text;          // UTF-8, LF line ends
    std::string calendar;      // an .ics beside the text when not empty
    std::string calendarFile;  // its file name
};

// An address a mail can be sent to: ASCII, one '@', a local part of the letters an address takes
// (dots between them) and a domain of letters, digits and hyphens; no blank, no quote, nothing a
// header could be split on.
bool mailableAddress(std::string_view address);
// "Pool desk <pool@example.org>" or a bare address into its two parts; false for anything else.
bool readMailAddress(std::string_view text, MailAddress& address);

// The whole message, LF line ends, as sendmail -t -oi reads it. boundary: the parts' separator,
// text no line of the parts can hold.
std::string messageText(const MailMessage& message, const std::string& boundary);
// The address as a header names it: Ann Smith <ann@example.org>, "Smith, Bob" <bob@example.org>,
// =?UTF-8?Q?Zo=C3=AB_M=C3=BCller?= <zoe@example.org>.
std::string addressHeader(const MailAddress& address);
// A header of free text, folded under 78 columns, in encoded words when it is not plain ASCII.
std::string textHeader(std::string_view name, std::string_view utf8);
// "Fri, 19 Mar 2027 12:00:00 +0100".
std::string mailDate(std::int64_t at, int offsetMinutes);
// The text as quoted-printable lines of at most 76 characters; a line that starts with "From "
// or "." keeps it as an escape, so that no mbox or SMTP reader takes it for anything else.
std::string quotedPrintable(std::string_view utf8);
// The bytes in base64, lines of 76.
std::string base64Lines(std::string_view bytes);

// The entry deadline as a calendar event: at the deadline, with an alarm two hours before, the
// link in its description. CRLF line ends, folded at 75 bytes, as calendars read it.
struct CalendarEvent {
    std::string uid;                    // unique for the invitation
    std::int64_t stamp = 0, at = 0;     // made, and the deadline
    std::string summary, description;   // UTF-8
    std::string url;
};
std::string calendarText(const CalendarEvent& event);

// The message as an mbox keeps it: a "From " line first, lines starting with "From " (after any
// '>') quoted by one more '>', a blank line after it.
std::string mboxEntry(const std::string& message, const std::string& sender, std::int64_t at);
