#include "poolfile/pool_deadline.h"

#include <cstdio>

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, which puts the leap day last and lets one formula give the
    // days before each month. 19 March 2027 is day 18 of its year.
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1 January
    // 1970. 19 March 2027 gives 5 * 146097 + 9879 - 719468 = 20896.
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters on the final day of
    // the 400 years: 146096 - 100 + 4 - 1 gives year 399, where without it the result would be
    // 400.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int daysInMonth(std::int64_t y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Exactly n digits at the position; false otherwise.
bool digits(std::string_view text, std::size_t& at, int n, int& value) {
    value = 0;
    for (int k = 0; k < n; ++k, ++at) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

bool expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// Starts at Thursday because day 0, 1 January 1970, was one; day 20896 leaves 1, Friday.
const char* const dayNames[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};

struct Broken {
    std::int64_t year;
    int month, day, hour, minute, second, weekday;
};

Broken broken(std::int64_t at, int offsetMinutes) {
    std::int64_t local = at + std::int64_t(offsetMinutes) * 60;
    // Rounds down before 1970 too: -1 gives day -1 and second 86399, which is 23:59:59 and not a
    // negative time.
    std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    std::int64_t seconds = local - days * 86400;
    Broken b{};
    civilFromDays(days, b.year, b.month, b.day);
    b.hour = static_cast<int>(seconds / 3600);
    b.minute = static_cast<int>(seconds / 60 % 60);
    b.second = static_cast<int>(seconds % 60);
    b.weekday = static_cast<int>(((days % 7) + 7) % 7);
    return b;
}

std::string zoneName(int offsetMinutes) {
    if (offsetMinutes == 0) return "UTC";
    char text[16];
    // The sign is written apart, so -90 gives UTC-01:30 with no minus in the minutes.
    int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

}   // namespace

// The deadline is filled in only after the last check, so a refused text leaves it as it was.
bool parseDeadline(std::string_view text, Deadline& deadline) {
    std::size_t at = 0;
    int year, month, day, hour, minute, second = 0;
    if (!digits(text, at, 4, year) || !expect(text, at, '-') || !digits(text, at, 2, month) || !expect(text, at, '-') ||
        !digits(text, at, 2, day) || !expect(text, at, 'T') || !digits(text, at, 2, hour) || !expect(text, at, ':') ||
        !digits(text, at, 2, minute))
        return false;
    // A colon here must bring two digits of seconds; without one they stay 0.
    if (at < text.size() && text[at] == ':' && !(++at, digits(text, at, 2, second))) return false;
    // The month is tested first because daysInMonth uses it as an index.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return false;
    int offset = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int sign = text[at++] == '-' ? -1 : 1, hours, minutes;
        if (!digits(text, at, 2, hours) || !expect(text, at, ':') || !digits(text, at, 2, minutes)) return false;
        if (hours > 14 || minutes > 59) return false;
        offset = sign * (hours * 60 + minutes);
    } else {
        return false;
    }
    if (at != text.size()) return false;
    // 12:00+01:00 on 19 March 2027 becomes 11:00 UTC, 1805454000.
    deadline.at =
        daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - std::int64_t(offset) * 60;
    deadline.offsetMinutes = offset;
    deadline.text = std::string(text);
    return true;
}

std::string clockTime(std::int64_t at, int offsetMinutes) {
    Broken b = broken(at, offsetMinutes);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", b.hour, b.minute, b.second);
    return text;
}

std::string dateAndTimeInWords(std::int64_t at, int offsetMinutes, bool withSeconds) {
    Broken b = broken(at, offsetMinutes);
    char time[16];
    if (withSeconds) std::snprintf(time, sizeof time, "%02d:%02d:%02d", b.hour, b.minute, b.second);
    else std::snprintf(time, sizeof time, "%02d:%02d", b.hour, b.minute);
    return std::string(dayNames[b.weekday]) + " " + std::to_string(b.day) + " " + monthNames[b.month - 1] + " " +
           std::to_string(b.year) + ", " + time + " (" + zoneName(offsetMinutes) + ")";
}

std::string deadlineInWords(const Deadline& deadline) {
    // Offsets are whole minutes, so the remainder is the seconds as typed, and they are shown only
    // when not zero.
    return dateAndTimeInWords(deadline.at, deadline.offsetMinutes, deadline.at % 60 != 0);
}

std::string offsetStamp(std::int64_t at, int offsetMinutes) {
    Broken b = broken(at, offsetMinutes);
    char text[40];
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(b.year), b.month, b.day,
                  b.hour, b.minute, b.second);
    char zone[16] = "Z";
    if (offsetMinutes != 0)
        std::snprintf(zone, sizeof zone, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return std::string(text) + zone;
}

std::string utcStamp(std::int64_t at) {
    Broken b = broken(at, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(b.year), b.month, b.day,
                  b.hour, b.minute, b.second);
    return text;
}

bool parseUtcStamp(std::string_view text, std::int64_t& at) {
    Deadline parsed;
    // The length of 20 makes the seconds compulsory, and the Z rules out other offsets.
    if (text.size() != 20 || text.back() != 'Z' || !parseDeadline(text, parsed)) return false;
    at = parsed.at;
    return true;
}
