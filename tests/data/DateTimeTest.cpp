// The stored date form: writing, reading back, refusing what is not a calendar date, and the
// day comparison the daily counters rely on.
#include <gtest/gtest.h>

#include "data/DateTime.h"

namespace kestrune {
namespace {

// A default-constructed date, Earliest() and the parsed text are one value, so a date that was
// never set survives being written and read back.
TEST(DateTimeTest, EarliestIsTheUnsetDate) {
    EXPECT_EQ(DateTime::Earliest().ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime{}, DateTime::Earliest());
    EXPECT_EQ(DateTime::Parse("01/01/0001 00:00:00"), DateTime::Earliest());
}

TEST(DateTimeTest, WritesMonthDayYearAndA24HourClock) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* text;
    };
    // The rows sit at the edges of the form: a leap day, 13 for the 24-hour clock, one-digit parts
    // padded to two, year 42 padded to 0042, and the last year that fits four digits.
    const Case cases[] = {
        {2024, 3, 7, 0, 0, 0, "03/07/2024 00:00:00"},   {2023, 12, 31, 23, 59, 59, "12/31/2023 23:59:59"},
        {2024, 2, 29, 13, 5, 9, "02/29/2024 13:05:09"}, {9999, 12, 31, 0, 0, 0, "12/31/9999 00:00:00"},
        {42, 6, 1, 7, 0, 0, "06/01/0042 07:00:00"},
    };
    for (const Case& c : cases) {
        auto date = DateTime::Make(c.y, c.mo, c.d, c.h, c.mi, c.s);
        // Stops here on an empty result, because the next line dereferences it. It also means the
        // last comparison cannot pass by both sides being empty.
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(date->ToString(), c.text);
        EXPECT_EQ(DateTime::Parse(c.text), date) << c.text;
    }
}

TEST(DateTimeTest, ReadsOneDigitPartsToo) {
    // Writing pads to two digits but reading does not insist on it, so this equals "03/07/2024
    // 05:04:03".
    EXPECT_EQ(DateTime::Parse("3/7/2024 5:04:03"), DateTime::Make(2024, 3, 7, 5, 4, 3));
}

TEST(DateTimeTest, RefusesWhatIsNotACalendarDateInThisForm) {
    // The rows without a note go just past a range (month 13 or 0, year 0, hour 24, minute 60,
    // second 60) or add a leading or doubled space.
    const char* bad[] = {
        "",
        "02/30/2024 00:00:00",  // no 30 February
        "02/29/2023 00:00:00",  // not a leap year
        "02/29/1900 00:00:00",  // century, not a leap year
        "13/01/2024 00:00:00",
        "00/10/2024 00:00:00",
        "01/01/0000 00:00:00",
        "01/01/2024 24:00:00",
        "01/01/2024 23:60:00",
        "01/01/2024 00:00:60",
        "01/01/24 00:00:00",     // two-digit year
        "123/01/2024 00:00:00",  // three-digit month
        "2024-01-01T00:00:00",   // another form
        "01/01/2024",            // no time
        "01/01/2024 00:00:00Z",  // trailing text
        " 01/01/2024 00:00:00",
        "01/01/2024  00:00:00",
    };
    // The quotes in the failure message make stray spaces visible.
    for (const char* text : bad) EXPECT_FALSE(DateTime::Parse(text)) << '"' << text << '"';
}

TEST(DateTimeTest, TodayIsALocalMidnightOfTheCurrentDay) {
    DateTime today = DateTime::Today();
    EXPECT_EQ(today.hour(), 0);
    EXPECT_EQ(today.minute(), 0);
    EXPECT_EQ(today.second(), 0);
    EXPECT_TRUE(today.IsToday());
    EXPECT_TRUE(DateTime::Now().IsSameDay(today));  // may flake only across midnight
    EXPECT_FALSE(DateTime::Earliest().IsToday());
}

TEST(DateTimeTest, DaysDifferWhenTheCalendarDayDiffers) {
    // One second before nextMidnight yet on another day, so a check by elapsed time would get this
    // pair wrong.
    auto lateEvening = *DateTime::Make(2024, 5, 1, 23, 59, 59);
    auto midnight = *DateTime::Make(2024, 5, 1);
    auto nextMidnight = *DateTime::Make(2024, 5, 2);
    // Same day and month in another year, which catches a comparison that leaves out the year.
    auto sameDayNextYear = *DateTime::Make(2025, 5, 1);
    EXPECT_TRUE(lateEvening.IsSameDay(midnight));
    // Date() drops the time of day, giving the midnight that began the same day.
    EXPECT_EQ(lateEvening.Date(), midnight);
    EXPECT_FALSE(lateEvening.IsSameDay(nextMidnight));
    EXPECT_FALSE(midnight.IsSameDay(sameDayNextYear));
    EXPECT_LT(lateEvening, nextMidnight);
    EXPECT_LT(midnight, lateEvening);
}

}  // namespace
}  // namespace kestrune
