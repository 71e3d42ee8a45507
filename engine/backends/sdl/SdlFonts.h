// Fonts for the window: SDL_ttf metrics for the Text layout and text textures for drawing.
// The default font is DejaVu Sans, shipped in Assets/Fonts (no system paths: the browser build
// has none), its bold face for bold runs. A font file
// that is missing or unreadable is reported once, by name, and the default font stands in; with
// no font at all the built-in bitmap font is measured and drawn, so text never disappears.
//
// SDL_ttf (with FreeType, HarfBuzz and GLib under it) is loaded at the first text, not linked
// (see SdlLibrary.h); where it cannot be loaded, that is logged once and the bitmap font stands in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/ui/BitmapFont.h"
#include "engine/ui/FontProvider.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlFonts : public FontProvider {
public:
    static constexpr const char* kTtfLibrary = "libSDL2_ttf-2.0.so.0";

    explicit SdlFonts(std::filesystem::path assetRoot, std::string ttfLibrary = kTtfLibrary);
    ~SdlFonts() override;
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // Whether SDL_ttf is there and started (loading it if that was not tried yet).
    [[nodiscard]] bool ok() const { return Start(); }
    [[nodiscard]] float MeasureWidth(const std::string& font, std::string_view utf8, float size,
                                     bool bold) const override;
    [[nodiscard]] float LineHeight(const std::string& font, float size) const override;
    void OpenAhead(const std::vector<FontSize>& sizes) const override;
    // How many faces were opened (each font at each size once), for the frame benchmark's check
    // that a moving frame opens none.
    [[nodiscard]] std::size_t opened() const { return open_.size(); }

    // The font for a name at a pixel size (null: fall back to the bitmap font).
    [[nodiscard]] TTF_Font* Get(std::string_view font, int size, bool bold) const;
    // A run in white, antialiased, in a font Get gave (null: it could not be rendered).
    [[nodiscard]] SDL_Surface* RenderWhite(TTF_Font* font, const char* utf8) const;

    // The default faces, relative to the asset root.
    [[nodiscard]] static std::filesystem::path DefaultFontFile(bool bold);

    struct TtfApi;

private:
    [[nodiscard]] bool Start() const;
    [[nodiscard]] std::filesystem::path Resolve(std::string_view font, bool bold) const;
    [[nodiscard]] TTF_Font* Open(std::string_view font, int size, bool bold) const;

    std::filesystem::path root_;
    std::string library_;
    // Used by one thread at a time (the window's start hands them from one to the next), so
    // the loading needs no lock of its own.
    mutable const TtfApi* ttf_ = nullptr;
    mutable bool tried_ = false;
    mutable bool ttfReady_ = false;
    BitmapFont bitmap_;
    // Opened lazily from const queries; the cache does not change what any query answers. Keyed
    // by the name as asked (not a built path), and found without building a key: a frame's
    // texts look their fonts up without allocating.
    struct Key {
        std::string font;
        int size;
        bool bold;
    };
    struct Less {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            if (a.size != b.size) return a.size < b.size;
            if (a.bold != b.bold) return a.bold < b.bold;
            return std::string_view(a.font) < std::string_view(b.font);
        }
    };
    struct Query {
        std::string_view font;
        int size;
        bool bold;
    };
    mutable std::map<Key, TTF_Font*, Less> open_;
    // Each font file's bytes, read once for all its sizes: FreeType reads a face in thousands of
    // small seeks and reads, which from a file meant ~6000 system calls for the menu's sizes.
    // Kept for as long as the fonts opened from them (the sizes read them as they render).
    mutable std::map<std::string, std::string> files_;
    mutable std::map<std::string, bool> reported_;
    mutable std::string measureBuffer_;  // SDL_ttf wants terminated strings
};

}  // namespace engine
