#include "engine/backends/sdl/SdlFonts.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

SdlFonts::SdlFonts(std::filesystem::path assetRoot) : root_(std::move(assetRoot)) {
    // SDL_ttf counts its users: every TTF_Init here is matched by the TTF_Quit below.
    if (TTF_Init() == 0) ttfReady_ = true;
    else Log::Error("SDL_ttf could not start ({}): text is drawn with the built-in font", TTF_GetError());
}

SdlFonts::~SdlFonts() {
    for (auto& [key, f] : open_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

std::filesystem::path SdlFonts::DefaultFontFile(bool bold) {
    return bold ? "Assets/Fonts/DejaVuSans-Bold.ttf" : "Assets/Fonts/DejaVuSans.ttf";
}

std::filesystem::path SdlFonts::Resolve(std::string_view font, bool bold) const {
    if (font.empty()) return root_ / DefaultFontFile(bold);
    std::filesystem::path p(font);
    return p.is_absolute() ? p : root_ / p;
}

TTF_Font* SdlFonts::Get(std::string_view font, int size, bool bold) const {
    if (!ttfReady_ || size <= 0) return nullptr;
    auto it = open_.find(Query{font, size, bold});
    if (it != open_.end()) return it->second;
    TTF_Font* f = Open(font, size, bold);
    open_.emplace(Key{std::string(font), size, bold}, f);
    return f;
}

TTF_Font* SdlFonts::Open(std::string_view font, int size, bool bold) const {
    std::string file = Resolve(font, bold).string();
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (f) return f;
    if (!reported_[file]) {
        reported_[file] = true;
        Log::Error("Font '{}' could not be loaded ({}); using the default font", file, TTF_GetError());
    }
    // Fall back to the default face (and it, failing, to the bitmap font).
    if (!font.empty()) return Get("", size, bold);
    if (bold) return Get("", size, false);
    return nullptr;
}

float SdlFonts::MeasureWidth(const std::string& font, std::string_view utf8, float size, bool bold) const {
    int px = static_cast<int>(std::lround(size));
    TTF_Font* f = Get(font, px, bold);
    if (!f) return bitmap_.MeasureWidth(font, utf8, size, bold);
    measureBuffer_.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, measureBuffer_.c_str(), &w, &h) != 0) return bitmap_.MeasureWidth(font, utf8, size, bold);
    return static_cast<float>(w) * size / static_cast<float>(px);
}

float SdlFonts::LineHeight(const std::string& font, float size) const {
    int px = static_cast<int>(std::lround(size));
    TTF_Font* f = Get(font, px, false);
    if (!f) return bitmap_.LineHeight(font, size);
    return static_cast<float>(TTF_FontLineSkip(f)) * size / static_cast<float>(px);
}

}  // namespace engine
