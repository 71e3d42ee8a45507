// Fonts for the window: SDL_ttf metrics for the Text layout and text textures for drawing.
// The default font is DejaVu Sans (fonts-dejavu-core), its bold face for bold runs. A font file
// that is missing or unreadable is reported once, by name, and the default font stands in; with
// no font at all the built-in bitmap font is measured and drawn, so text never disappears.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "engine/ui/BitmapFont.h"
#include "engine/ui/FontProvider.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlFonts : public FontProvider {
public:
    explicit SdlFonts(std::filesystem::path assetRoot);
    ~SdlFonts() override;
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    [[nodiscard]] bool ok() const { return ttfReady_; }
    [[nodiscard]] float MeasureWidth(const std::string& font, std::string_view utf8, float size, bool bold) const override;
    [[nodiscard]] float LineHeight(const std::string& font, float size) const override;

    // The font for a name at a pixel size (null: fall back to the bitmap font).
    [[nodiscard]] TTF_Font* Get(const std::string& font, int size, bool bold) const;

    // Where the default faces are looked for.
    [[nodiscard]] static std::filesystem::path DefaultFontFile(bool bold);

private:
    [[nodiscard]] std::filesystem::path Resolve(const std::string& font, bool bold) const;

    std::filesystem::path root_;
    bool ttfReady_ = false;
    BitmapFont bitmap_;
    // Opened lazily from const queries; the cache does not change what any query answers.
    mutable std::map<std::tuple<std::string, int>, TTF_Font*> open_;
    mutable std::map<std::string, bool> reported_;
};

}  // namespace engine
