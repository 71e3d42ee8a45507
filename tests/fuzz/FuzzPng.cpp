// The PNG level reader: any bytes decode to a picture or to an error in words, never a crash;
// a decoded picture builds its layer grids.
#include <cstdint>

#include "content/LevelInfo.h"
#include "engine/picture/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Picture::LoadResult r = engine::Picture::DecodePng(data, size, "fuzz.png");
    if (!r.ok()) {
        if (r.error.empty()) __builtin_trap();  // every failure says why
        return 0;
    }
    // Level images are small; the grids read only the first 9 rows and whole 9-column bands.
    if (r.picture.width() <= 4096 && r.picture.height() <= 4096) {
        kestrune::LevelInfo level;
        level.levelImage = std::move(r.picture);
        for (auto type : {kestrune::AlternateType::Both, kestrune::AlternateType::Vertical}) {
            level.alternateType = type;
            level.MakeMatrixs();
            (void)level.getActualSize();
            (void)level.DealLimitProblems();
        }
    }
    return 0;
}
