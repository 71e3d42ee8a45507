// The renderer interface on an SDL_Renderer: sprites as cached textures (uploaded again when a
// run-time picture announces a change), plain rectangles, clip rects, and text runs rendered by
// SDL_ttf into cached textures, tinted per draw. Screen coordinates arrive y-up and are flipped
// to SDL's y-down here. Textures unused for a while are freed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/picture/Picture.h"
#include "engine/ui/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Color;

namespace engine {

class SdlFonts;

class SdlRenderDevice : public RenderDevice {
public:
    SdlRenderDevice(SDL_Renderer* renderer, const SdlFonts& fonts);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    void BeginFrame(int width, int height, Color clear) override;
    void SetClip(const Rect* clip) override;
    void DrawSprite(const SpriteDraw& draw) override;
    void DrawText(const TextDraw& draw) override;
    void EndFrame() override;

    // The frame drawn so far (call before presenting), as a Picture.
    [[nodiscard]] Picture ReadPixels() const;
    [[nodiscard]] size_t cachedTextures() const { return sprites_.size() + texts_.size(); }

private:
    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        std::uint32_t revision = 0;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
    };
    SDL_Texture* SpriteTextureOf(const Sprite& sprite, int& w, int& h);
    SDL_Texture* WhiteTexture();
    void FillRect(const SDL_FRect& r, SDL_Color c);
    void DrawBitmapText(const TextDraw& d);

    SDL_Renderer* renderer_;
    const SdlFonts& fonts_;
    // On a GPU renderer fills are drawn as this 1 x 1 white texture tinted, and texts are kept
    // in the pictures' pixel format: a frame then needs a single kind of GPU program, where a
    // software GL driver compiles each kind on first use (about 3 ms apiece, all in the first
    // frame). SDL's own software renderer keeps real fills and the window's format, which it
    // draws several times faster.
    bool singleProgram_ = false;
    SDL_Texture* white_ = nullptr;
    int width_ = 0, height_ = 0;
    std::int64_t frame_ = 0;
    std::map<std::uint64_t, SpriteTexture> sprites_;
    // Text textures by (font, pixel size, bold, text), found from the draw's views without
    // building a key, so drawing a label that did not change allocates nothing.
    struct TextKey {
        std::string font;
        int size;
        bool bold;
        std::string text;
    };
    struct TextQuery {
        std::string_view font;
        int size;
        bool bold;
        std::string_view text;
    };
    struct TextLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            if (a.size != b.size) return a.size < b.size;
            if (a.bold != b.bold) return a.bold < b.bold;
            if (int c = std::string_view(a.text).compare(b.text)) return c < 0;
            return std::string_view(a.font) < std::string_view(b.font);
        }
    };
    std::map<TextKey, TextTexture, TextLess> texts_;
};

}  // namespace engine
