// DateTime: calendar checks, the local clock and the "MM/dd/yyyy HH:mm:ss" text form.
#include "data/DateTime.h"

#include <fmt/format.h>

#include <ctime>

namespace {

// Reads between `minDigits` and `maxDigits` decimal digits at `pos`; advances `pos`.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits) {
    size_t start = pos;
    int value = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    // On failure pos may already have moved, so the caller has to give up, as Parse does.
    if (pos - start < minDigits) return std::nullopt;
    // More digits than allowed would silently read "123/..." as a month of 12.
    if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') return std::nullopt;
    return value;
}

// Steps over one fixed character; on a mismatch or at the end of the text pos stays where it is.
bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

namespace kestrune {

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; a length of 0 also lets no day fit.
    if (month < 1 || month > 12) return 0;
    // Century years are leap only when divisible by 400: 2000 has 29 days in February, 1900 has
    // 28.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// All ranges are checked before a field is set, so the result is never half filled or off the
// calendar.
std::optional<DateTime> DateTime::Make(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    DateTime d;
    d.year_ = year;
    d.month_ = month;
    d.day_ = day;
    d.hour_ = hour;
    d.minute_ = minute;
    d.second_ = second;
    return d;
}

DateTime DateTime::Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own buffer, so threads do not share a result; a failed
    // conversion gives the earliest date.
    if (!localtime_r(&now, &local)) return DateTime{};
    // tm_sec may be 60 on a leap second; the record has no room for it.
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // tm_year counts from 1900 and tm_mon from 0: 124 and 1 mean February 2024.
    return Make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second)
        .value_or(DateTime{});
}

DateTime DateTime::Today() { return Now().Date(); }

DateTime DateTime::Date() const {
    DateTime d = *this;
    d.hour_ = d.minute_ = d.second_ = 0;
    return d;
}

std::string DateTime::ToString() const {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", month_, day_, year_, hour_, minute_, second_);
}

// One position runs through the text from part to part. "3/7/2024 9:05:00" reads as 3, 7, 2024, 9,
// 5 and 0, which ToString would write as "03/07/2024 09:05:00".
std::optional<DateTime> DateTime::Parse(std::string_view text) {
    size_t pos = 0;
    auto month = ReadNumber(text, pos, 1, 2);
    if (!month || !Expect(text, pos, '/')) return std::nullopt;
    auto day = ReadNumber(text, pos, 1, 2);
    if (!day || !Expect(text, pos, '/')) return std::nullopt;
    auto year = ReadNumber(text, pos, 4, 4);
    if (!year || !Expect(text, pos, ' ')) return std::nullopt;
    auto hour = ReadNumber(text, pos, 1, 2);
    if (!hour || !Expect(text, pos, ':')) return std::nullopt;
    auto minute = ReadNumber(text, pos, 1, 2);
    if (!minute || !Expect(text, pos, ':')) return std::nullopt;
    auto second = ReadNumber(text, pos, 1, 2);
    if (!second || pos != text.size()) return std::nullopt;
    // So far only the form has been checked; Make turns down 02/30/2024 or hour 24.
    return Make(*year, *month, *day, *hour, *minute, *second);
}

}  // namespace kestrune
