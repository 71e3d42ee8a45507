// The range of every remote value the game reads, checked when the values arrive (before they
// are cached), when a cache is read back, and once more when the game reads one: a server is
// outside our hands, so a value that could overflow a deal, or keep the ads away for years, must
// never reach the game. A value out of its range is ignored and logged with its key; the game
// then reads the built-in default. docs/ASSETS.md lists the ranges too.
//
// An integer value is checked as the game reads it: the whole text as a 64-bit integer (a real
// number cut towards zero), cut to its low 32 bits. Keys the table does not name are read by no
// one; they pass unchecked.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

class RemoteValueRanges {
public:
    struct Range {
        std::string_view key;
        bool integer = true;
        std::int64_t min = 0;  // integers: the smallest value; texts: unused
        std::int64_t max = 0;  // integers: the largest value; texts: the most bytes
    };

    // The seven keys of the defaults table, in its order.
    [[nodiscard]] static std::span<const Range> Table();
    [[nodiscard]] static const Range* Find(std::string_view key);

    // The value of an integer key as the game reads it, or nothing when the text is no number.
    [[nodiscard]] static std::optional<std::int32_t> ReadInt(const std::string& text);
    // Why `text` is no value for `key` ("holds no whole number", "is 2147483647, outside 0 … 100");
    // empty when it is one, or when the table does not name the key.
    [[nodiscard]] static std::string Problem(std::string_view key, const std::string& text);
    // Removes the values out of their range, logging each with its key and `source` (where the
    // values came from: "the server's answer", "the cached values").
    static void DropOutOfRange(std::map<std::string, std::string>& values, std::string_view source);
};

}  // namespace kestrune
