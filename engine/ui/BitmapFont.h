// The built-in font: our own 5 x 7 pixel glyphs for printable ASCII (other characters show as a
// box), scaled by whole or fractional pixels. It gives the headless runs and the software
// renderer fonts with no files and no dependencies; the window draws real fonts through SDL_ttf.
// A glyph cell is 6 x 9 units (1 unit of spacing right, 2 below); `size` is the cell height.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/ui/FontProvider.h"

namespace engine {

class Picture;

class BitmapFont : public FontProvider {
public:
    static constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kCellWidth = 6, kCellHeight = 9;

    [[nodiscard]] float MeasureWidth(const std::string& font, std::string_view utf8, float size,
                                     bool bold) const override;
    [[nodiscard]] float LineHeight(const std::string& font, float size) const override;

    // The glyph's rows, top first; bit 4 is the leftmost pixel.
    [[nodiscard]] static const std::uint8_t* Glyph(char32_t c);
    // Characters in a UTF-8 string (bad bytes count as one each).
    [[nodiscard]] static int CountCharacters(std::string_view utf8);
};

// Decodes one UTF-8 character at `i` and advances it; bad bytes give U+FFFD.
[[nodiscard]] char32_t NextUtf8(std::string_view s, size_t& i);

}  // namespace engine
