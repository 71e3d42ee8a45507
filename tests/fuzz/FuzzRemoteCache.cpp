// The cached remote values (remote-config-<address>.json): any text is either no cache or one
// whose values are all within range, whose time is judged fresh or stale without overflow,
// whatever the clock says, whose lifetime keeps to its bounds, and which writes out and reads
// back the same.
#include <chrono>
#include <cstdint>
#include <limits>

#include "services/HttpRemoteConfig.h"
#include "services/RemoteValueRanges.h"
#include "tests/fuzz/FuzzSupport.h"

using kestrune::HttpRemoteConfig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kestrune::fuzz::ContentRoot();
    const auto cache = HttpRemoteConfig::ParseCache(kestrune::fuzz::Text(data, size));
    if (!cache) return 0;
    for (const auto& [key, text] : cache->values)
        if (!kestrune::RemoteValueRanges::Problem(key, text).empty()) __builtin_trap();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t at = cache->fetchedAt;
    for (const std::int64_t now :
         {kMin, std::int64_t{-1}, std::int64_t{0}, at, at == kMin ? at : at - 1, at == kMax ? at : at + 1, kMax})
        for (const auto expiration : {std::chrono::seconds(0), std::chrono::seconds(10800),
                                      std::chrono::seconds(std::numeric_limits<std::int64_t>::max())}) {
            const bool fresh = HttpRemoteConfig::IsFresh(at, now, expiration);
            if (fresh && (at > now || at < 0)) __builtin_trap();  // from the future, or before the epoch
        }
    const auto life = HttpRemoteConfig::Lifetime(*cache, std::chrono::hours(3));
    if (cache->maxAge >= 0 &&
        (life.count() < HttpRemoteConfig::kMinMaxAgeSeconds || life.count() > HttpRemoteConfig::kMaxMaxAgeSeconds))
        __builtin_trap();
    const auto again = HttpRemoteConfig::ParseCache(HttpRemoteConfig::CacheText(*cache));
    if (!again || again->fetchedAt != cache->fetchedAt || again->values != cache->values ||
        again->address != cache->address || again->etag != cache->etag || again->lastModified != cache->lastModified ||
        again->maxAge != cache->maxAge)
        __builtin_trap();
    return 0;
}
