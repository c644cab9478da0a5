// The deadline as the organiser types it and the times the pages show.
#include "poolfile/pool_deadline.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Different spellings of one moment must give one number: 12:00+01:00 and 11:00Z are both
// 1805454000, because the offset is taken off the clock time. The offset itself is kept in signed
// minutes, so -04:30 becomes -(4 * 60 + 30) = -270.
TEST(PoolDeadline, ReadsDeadlinesWithTheirOffset) {
    struct Case {
        const char* text;
        long long at;
        int offset;
    };
    for (const auto& [text, at, offset] : std::vector<Case>{
             {"2027-03-19T12:00+01:00", 1805454000, 60},
             {"2027-03-19T11:00Z", 1805454000, 0},
             {"2027-03-19T11:00:00Z", 1805454000, 0},
             {"2027-03-19T06:30:15-04:30", 1805454015, -270},
             {"2028-02-29T00:00Z", 1835395200, 0},   // a leap day
             {"1970-01-01T00:00Z", 0, 0},
         }) {
        Deadline deadline;
        ASSERT_TRUE(parseDeadline(text, deadline)) << text;
        EXPECT_EQ(deadline.at, at) << text;
        EXPECT_EQ(deadline.offsetMinutes, offset) << text;
        EXPECT_EQ(deadline.text, text);
    }
}

// The texts fail in different ways: no zone, a blank for the T, missing minutes, a one-digit
// field, a day or an hour that does not exist, an offset of 15 hours, or something after the end,
// even a single blank.
TEST(PoolDeadline, RefusesWhatIsNotOneMoment) {
    for (const char* text :
         {"", "2027-03-19T12:00", "2027-03-19 12:00+01:00", "2027-03-19T12+01:00", "2027-3-19T12:00Z",
          "2027-02-29T12:00Z", "2027-13-01T12:00Z", "2027-03-19T24:00Z", "2027-03-19T12:60Z", "2027-03-19T12:00:61Z",
          "2027-03-19T12:00+1:00", "2027-03-19T12:00+15:00", "2027-03-19T12:00Zjunk", "2027-03-19T12:00+01:00 "}) {
        Deadline deadline;
        EXPECT_FALSE(parseDeadline(text, deadline)) << text;
    }
}

TEST(PoolDeadline, ShowsTimesInTheDeadlinesZone) {
    Deadline deadline;
    ASSERT_TRUE(parseDeadline("2027-03-19T12:00+01:00", deadline));
    EXPECT_EQ(deadlineInWords(deadline), "Friday 19 March 2027, 12:00 (UTC+01:00)");
    // An hour and 19 seconds before 12:00:00 is 10:59:41 on the deadline's own clock.
    EXPECT_EQ(clockTime(deadline.at - 60 * 60 - 19, deadline.offsetMinutes), "10:59:41");
    ASSERT_TRUE(parseDeadline("2027-01-01T00:00:30-05:00", deadline));
    EXPECT_EQ(deadlineInWords(deadline), "Friday 1 January 2027, 00:00:30 (UTC-05:00)");
    // The same moment at offset 0: 00:00:30 at -05:00 is 05:00:30 UTC, and the false leaves the
    // seconds out.
    EXPECT_EQ(dateAndTimeInWords(deadline.at, 0, false), "Friday 1 January 2027, 05:00 (UTC)");
}

// The status lists a save as ISO 8601 in the deadline's zone, a time the deadline's own reader reads back.
TEST(PoolDeadline, StampsInTheDeadlinesZoneReadBack) {
    struct Case { int offset; const char* stamp; };
    for (auto [offset, stamp] : {Case{60, "2027-03-19T12:00:15+01:00"}, Case{-330, "2027-03-19T05:30:15-05:30"},
                                 Case{0, "2027-03-19T11:00:15Z"}}) {
        EXPECT_EQ(offsetStamp(1805454015, offset), stamp);
        Deadline back;
        ASSERT_TRUE(parseDeadline(stamp, back)) << stamp;
        EXPECT_EQ(back.at, 1805454015) << stamp;
    }
}

TEST(PoolDeadline, JournalStampsReadBack) {
    for (std::int64_t at : {std::int64_t(0), std::int64_t(1805454015), std::int64_t(4102444799)}) {
        // Starts at a value that is none of the moments tried, so a parse that returned true
        // without setting it would fail, for 0 as well.
        std::int64_t back = -1;
        ASSERT_TRUE(parseUtcStamp(utcStamp(at), back)) << utcStamp(at);
        EXPECT_EQ(back, at);
    }
    std::int64_t ignored;
    EXPECT_FALSE(parseUtcStamp("2027-03-19T12:00+01:00", ignored));
    EXPECT_FALSE(parseUtcStamp("2027-03-19T12:00Z", ignored));   // a stamp always has its seconds
}

}   // namespace
