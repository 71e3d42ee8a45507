// The remote values' ranges (see RemoteValueRanges.h).
#include "services/RemoteValueRanges.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"

namespace kestrune {

namespace {

// Wide enough for any tuning a designer means, narrow enough that nothing computed from them
// overflows: a level's usedTileTypeCount is at most 1,000, so a board asks for at most
// 1,000 × 100 + 1,000 tile types, and no delay is longer than a day.
constexpr std::array<RemoteValueRanges::Range, 7> kRanges{{
    {"interstitial_start_at", true, 0, 1000},
    {"interstitial_delay", true, 0, 86400},
    {"cross_promption", false, 0, 64 * 1024},
    {"usedTileTypeCountMultiplier", true, 0, 100},
    {"usedTileTypeCountAddition", true, -1000, 1000},
    {"delayBetweenAds", true, 0, 86400},
    {"minGamePlayToShowAds", true, 0, 1000000},
}};

// A value in a log line: a text of 64 KiB is cut, control characters are not written out.
std::string Shown(const std::string& text) {
    constexpr size_t kShown = 40;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7f ? '?' : text[i];
    }
    if (text.size() > kShown) out += "…";
    return out;
}

}  // namespace

std::span<const RemoteValueRanges::Range> RemoteValueRanges::Table() { return kRanges; }

const RemoteValueRanges::Range* RemoteValueRanges::Find(std::string_view key) {
    for (const Range& r : kRanges)
        if (r.key == key) return &r;
    return nullptr;
}

std::optional<std::int32_t> RemoteValueRanges::ReadInt(const std::string& text) {
    const char* end = text.data() + text.size();
    std::int64_t whole = 0;
    auto [p, ec] = std::from_chars(text.data(), end, whole);
    if (ec != std::errc() || p != end) {
        // "1.0" is read as the service reads it; a real beyond 64 bits (or nan, inf) is no number.
        double real = 0;
        auto [q, ec2] = engine::FromChars(text.data(), end, real);
        if (ec2 != std::errc() || q != end || !(real > -9.2e18 && real < 9.2e18)) return std::nullopt;
        whole = static_cast<std::int64_t>(real);
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole) & 0xffffffffu));
}

std::string RemoteValueRanges::Problem(std::string_view key, const std::string& text) {
    const Range* r = Find(key);
    if (!r) return {};
    if (!r->integer) {
        if (text.size() <= static_cast<size_t>(r->max)) return {};
        return fmt::format("is {} bytes long, more than {}", text.size(), r->max);
    }
    const std::optional<std::int32_t> v = ReadInt(text);
    if (!v) return fmt::format("holds no whole number (\"{}\")", Shown(text));
    if (*v >= r->min && *v <= r->max) return {};
    const std::string readAs = std::to_string(*v) == text ? "" : fmt::format(" (read as {})", *v);
    return fmt::format("is {}{}, outside {} … {}", Shown(text), readAs, r->min, r->max);
}

void RemoteValueRanges::DropOutOfRange(std::map<std::string, std::string>& values, std::string_view source) {
    for (auto it = values.begin(); it != values.end();) {
        const std::string problem = Problem(it->first, it->second);
        if (problem.empty()) {
            ++it;
            continue;
        }
        engine::Log::Warning("Remote Config: \"{}\" in {} {}; ignored, its default applies", it->first, source,
                             problem);
        it = values.erase(it);
    }
}

}  // namespace kestrune
