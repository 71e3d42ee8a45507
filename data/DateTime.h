// A calendar date and time of day as the saved player data keeps it: no time zone, whole
// seconds, years 1 to 9999. Written and read as "MM/dd/yyyy HH:mm:ss" (the earliest value is
// "01/01/0001 00:00:00"). The once-a-day counters store local midnights and compare calendar
// days with today's local date.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

class DateTime {
public:
    // 01/01/0001 00:00:00, the value of a date nobody has set yet.
    DateTime() = default;
    // Returns nothing for a value outside the calendar (month 13, 30 February, 24:00:00, ...).
    [[nodiscard]] static std::optional<DateTime> Make(int year, int month, int day, int hour = 0, int minute = 0,
                                                      int second = 0);

    [[nodiscard]] static DateTime Earliest() { return DateTime{}; }
    // The local clock now, and today's local midnight.
    [[nodiscard]] static DateTime Now();
    [[nodiscard]] static DateTime Today();

    // "MM/dd/yyyy HH:mm:ss", 24-hour clock, every part zero-padded.
    [[nodiscard]] std::string ToString() const;
    // Reads the form ToString writes; one-digit month, day and time parts are accepted too, the
    // year takes four digits. Anything else (trailing text, impossible dates) gives nothing.
    [[nodiscard]] static std::optional<DateTime> Parse(std::string_view text);

    // The same day at 00:00:00.
    [[nodiscard]] DateTime Date() const;
    [[nodiscard]] bool IsSameDay(const DateTime& other) const {
        return year_ == other.year_ && month_ == other.month_ && day_ == other.day_;
    }
    [[nodiscard]] bool IsToday() const { return IsSameDay(Today()); }

    [[nodiscard]] int year() const { return year_; }
    [[nodiscard]] int month() const { return month_; }
    [[nodiscard]] int day() const { return day_; }
    [[nodiscard]] int hour() const { return hour_; }
    [[nodiscard]] int minute() const { return minute_; }
    [[nodiscard]] int second() const { return second_; }

    [[nodiscard]] static int DaysInMonth(int year, int month);

    // Field order is year first, so the member-wise comparison is chronological.
    auto operator<=>(const DateTime&) const = default;

private:
    int year_ = 1;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};

}  // namespace kestrune
