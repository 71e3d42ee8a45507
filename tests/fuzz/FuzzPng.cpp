// The PNG level reader: any bytes decode to a picture or to an error in words, never a crash;
// a decoded picture builds its layer grids.
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "content/LevelInfo.h"
#include "engine/picture/Picture.h"

namespace {

// The same bytes with every whole chunk's checksum made right, so mutated headers (colour type,
// bit depth, interlacing, sizes) reach the decoding instead of stopping at the first checksum.
std::vector<std::uint8_t> WithCrcsMended(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(data, data + size);
    std::size_t at = 8;
    while (at + 12 <= out.size()) {
        const std::uint32_t length = (std::uint32_t{out[at]} << 24) | (std::uint32_t{out[at + 1]} << 16) |
                                     (std::uint32_t{out[at + 2]} << 8) | out[at + 3];
        if (length > out.size() - at - 12) break;
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, out.data() + at + 4, length + 4));
        for (int i = 0; i < 4; ++i) out[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return out;
}

void Decode(const std::uint8_t* data, std::size_t size) {
    engine::Picture::LoadResult r = engine::Picture::DecodePng(data, size, "fuzz.png");
    if (!r.ok()) {
        if (r.error.empty()) __builtin_trap();  // every failure says why
        return;
    }
    // A decoded picture has exactly its pixels.
    if (r.picture.pixels().size() !=
        static_cast<std::size_t>(r.picture.width()) * static_cast<std::size_t>(r.picture.height()))
        __builtin_trap();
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Decode(data, size);
    if (size >= 8) {
        const std::vector<std::uint8_t> mended = WithCrcsMended(data, size);
        Decode(mended.data(), mended.size());
    }
    return 0;
}
