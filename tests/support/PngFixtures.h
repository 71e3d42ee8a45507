// PNG fixtures of every colour type and bit depth, written with libpng (the game's own writer
// only makes 8-bit RGBA), plus hand-built headers for pictures too odd for libpng to write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrune::test {

struct PngFormat {
    int width = 0, height = 0;
    int colorType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    // Sample `channel` of pixel (x, y), y counted from the bottom, in 0 .. 2^bitDepth - 1
    // (a palette index for palette pictures).
    std::function<std::uint16_t(int x, int y, int channel)> sample;
    std::vector<std::uint8_t> paletteRgb;    // 3 bytes an entry
    std::vector<std::uint8_t> paletteAlpha;  // tRNS for palette pictures
    bool interlaced = false;                 // Adam7
};

[[nodiscard]] std::string EncodePng(const PngFormat& format);
// Signature + IHDR with these dimensions + a tiny IDAT + IEND, CRCs correct: a file whose
// header claims a size (0 x 0, 30000 x 30000) without the data for it.
[[nodiscard]] std::string PngWithHeaderOnly(std::uint32_t width, std::uint32_t height);

}  // namespace kestrune::test
