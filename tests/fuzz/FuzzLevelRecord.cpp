// The level record (LevelInfo{N}.asset): any text reads as a level or an error naming the file
// and field; a level read is one the deal limits can judge without overflow.
#include <cstdint>

#include "content/LevelInfo.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& root = kestrune::fuzz::ContentRoot();
    kestrune::LevelInfo::LoadResult r =
        kestrune::LevelInfo::ParseAsset(kestrune::fuzz::Text(data, size), "fuzz.asset", root);
    if (!r.ok()) {
        if (r.error.empty()) __builtin_trap();
        return 0;
    }
    (void)r.level->DealLimitProblems();
    (void)r.level->ToAssetJson();
    (void)r.level->GetRevealTileCount();
    return 0;
}
