// The pool's entry deadline (the settings file's "deadline"): an ISO 8601 time with its offset from
// UTC, as the organiser types it and the settings file keeps it, read alike by quintaro-entry and
// the standings page; and the times the entry pages show, in words, in the deadline's own zone.
// No clock is read here: the caller passes the time, so the tests can set it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Deadline {
    std::int64_t at = 0;     // seconds since 1970-01-01 UTC
    int offsetMinutes = 0;   // the zone the organiser gave, east of UTC
    std::string text;        // as given
};

// "2027-03-19T12:00+01:00", seconds optional, "Z" for UTC; false for anything else (an offset is
// required: a time without one means a different moment on every machine).
bool parseDeadline(std::string_view text, Deadline& deadline);
// "Friday 19 March 2027, 12:00 (UTC+01:00)".
std::string deadlineInWords(const Deadline& deadline);
// The time of day, "12:03:41", and the date in words as above, in the deadline's zone.
std::string clockTime(std::int64_t at, int offsetMinutes);
std::string dateAndTimeInWords(std::int64_t at, int offsetMinutes, bool withSeconds);
// The moment in the deadline's zone, "2027-03-19T12:03:41+01:00" ("Z" for UTC), as the status
// lists it.
std::string offsetStamp(std::int64_t at, int offsetMinutes);
// The moment in UTC, "2027-03-19T11:03:41Z", as the journal keeps it; and back (false for any
// other text).
std::string utcStamp(std::int64_t at);
bool parseUtcStamp(std::string_view text, std::int64_t& at);
