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

#include "engine/backends/sdl/SdlTextCache.h"
#include "engine/picture/Picture.h"
#include "engine/ui/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_FRect;
struct SDL_Color;

namespace engine {

class SdlCallTrace;
class SdlFonts;

// A text run's key in the texts rendered ahead of the first frame: (font, pixel size, bold, text).
// Looked up by SdlTextQuery, the draw's own views, without building a key.
struct SdlTextKey {
    std::string font;
    int size;
    bool bold;
    std::string text;
};
struct SdlTextLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        if (a.size != b.size) return a.size < b.size;
        if (a.bold != b.bold) return a.bold < b.bold;
        if (int c = std::string_view(a.text).compare(b.text)) return c < 0;
        return std::string_view(a.font) < std::string_view(b.font);
    }
};

// Gets a recorded frame ready ahead of the device: decodes its file sprites and renders its text
// runs with SDL_ttf into surfaces. It needs the fonts but no renderer, so the window does this for
// the first frame on the thread that prepares that frame, while the renderer is made (decoding
// the pictures and the first use of each font cost most of the first replay).
// SdlRenderDevice::Adopt takes the texts; textures are made when they are first drawn.
class SdlFramePrerender : public RenderDevice {
public:
    explicit SdlFramePrerender(const SdlFonts& fonts) : fonts_(fonts) {}
    ~SdlFramePrerender() override;
    SdlFramePrerender(const SdlFramePrerender&) = delete;
    SdlFramePrerender& operator=(const SdlFramePrerender&) = delete;

    void BeginFrame(int width, int height, Color) override { width_ = width, height_ = height; }
    void SetClip(const Rect*) override {}
    void DrawSprite(const SpriteDraw& draw) override;
    void DrawText(const TextDraw& draw) override;
    void EndFrame() override {}
    [[nodiscard]] size_t size() const { return surfaces_.size(); }

private:
    friend class SdlRenderDevice;
    const SdlFonts& fonts_;
    int width_ = 0, height_ = 0;
    std::map<SdlTextKey, SDL_Surface*, SdlTextLess> surfaces_;
};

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

    // Every texture made from now on and, while it records, every call go to `trace` too
    // (`kestrune --benchmark --record-sdl`); null stops that.
    void SetTrace(SdlCallTrace* trace) { trace_ = trace; }

    // Takes the texts `ahead` rendered; each becomes a texture when it is first drawn.
    void Adopt(SdlFramePrerender& ahead);

    // The frame drawn so far (call before presenting), as a Picture.
    [[nodiscard]] Picture ReadPixels() const;
    [[nodiscard]] size_t cachedTextures() const { return sprites_.size() + texts_.size(); }
    [[nodiscard]] const SdlTextCache& texts() const { return texts_; }

private:
    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        std::uint32_t revision = 0;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
    };
    SDL_Texture* SpriteTextureOf(const Sprite& sprite, int& w, int& h);
    SDL_Texture* WhiteTexture();
    void FillRect(const SDL_FRect& r, SDL_Color c);
    void DrawBitmapText(const TextDraw& d);

    SDL_Renderer* renderer_;
    const SdlFonts& fonts_;
    SdlCallTrace* trace_ = nullptr;
    // On a GPU renderer fills are drawn as this small white texture tinted, and texts are kept
    // in the pictures' pixel format: a frame then needs a single kind of GPU program, where a
    // software GL driver compiles each kind on first use (0.5-3 ms apiece, all in the first
    // frame). SDL's own software renderer keeps real fills and the window's format, which it
    // draws several times faster.
    bool singleProgram_ = false;
    bool snapToPixels_ = false;  // SDL's own software renderer (see DrawSprite)
    SDL_Texture* white_ = nullptr;
    int width_ = 0, height_ = 0;
    std::int64_t frame_ = 0;
    std::map<std::uint64_t, SpriteTexture> sprites_;
    // Text textures by (font, pixel size, bold, text), found from the draw's views; a run never
    // drawn before takes an entry made with the device, so neither allocates.
    SdlTextCache texts_;
    // Texts rendered ahead (SdlFramePrerender), taken on their first draw.
    std::map<SdlTextKey, SDL_Surface*, SdlTextLess> prerendered_;
};

}  // namespace engine
