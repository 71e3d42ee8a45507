// The remote values server's answer: any text is either no answer of values or values that, once
// the ones out of range are dropped, are all within range, read as the game reads them, and come
// back the same from the cache they are written to.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "services/HttpRemoteConfig.h"
#include "services/RemoteValueRanges.h"
#include "tests/fuzz/FuzzSupport.h"

using kestrune::HttpRemoteConfig;
using kestrune::RemoteValueRanges;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kestrune::fuzz::ContentRoot();  // quiets the log
    auto values = HttpRemoteConfig::ParseValues(kestrune::fuzz::Text(data, size));
    if (!values) return 0;
    RemoteValueRanges::DropOutOfRange(*values, "the fuzzed answer");
    for (const auto& [key, text] : *values) {
        if (!RemoteValueRanges::Problem(key, text).empty()) __builtin_trap();
        const RemoteValueRanges::Range* range = RemoteValueRanges::Find(key);
        if (range && range->integer) {
            const auto v = RemoteValueRanges::ReadInt(text);
            if (!v || *v < range->min || *v > range->max) __builtin_trap();
        }
    }
    // What is cached is what was kept.
    const nlohmann::json cache = {{"fetchedAt", 1}, {"values", *values}};
    const auto back = HttpRemoteConfig::ParseCache(cache.dump());
    if (!back || back->values != *values || back->fetchedAt != 1) __builtin_trap();
    return 0;
}
