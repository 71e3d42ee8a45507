// The renderer interface the backends implement. The UI renderer walks the tree and sends each
// frame as sprite quads and text runs in screen pixels (y-up, bottom-left origin), back to front.
// Implementations: SdlRenderDevice (engine/backends/sdl, a real window), SoftwareRenderDevice
// (into a Picture: tests and screenshots) and NullRenderDevice (headless runs).
#pragma once

#include <cmath>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Sprite;

// A parallelogram: corners origin, origin + axisX, origin + axisY, origin + axisX + axisY.
// Texture coordinate (0, 0) (the picture's bottom-left) sits at the origin.
struct Quad {
    Vec2 origin, axisX, axisY;
    [[nodiscard]] bool axisAligned() const { return axisX.y == 0 && axisY.x == 0; }
};

struct SpriteDraw {
    const Sprite* sprite = nullptr;  // null or empty: a plain rectangle of `color`
    Quad quad;
    Rect uv{0, 0, 1, 1};           // part of the picture, 0 … 1, y-up
    Color color = Color::White();  // multiplied with the picture; alpha included
};

struct TextDraw {
    std::string_view text;  // UTF-8, one run of one look on one line
    std::string_view font;  // empty: the default font
    float size = 0;         // pixel size on screen
    bool bold = false;
    Color color;
    Vec2 topLeft;     // screen pixels, y-up: the text hangs below this point
    float width = 0;  // the width the layout gave the run on screen
    // The pixel size to render the run at and scale to `size` (0: the nearest to `size`): a
    // label that is growing or shrinking asks for one of a few sizes (StepPixels), so a popup
    // zooming in does not open a font and render its texts at every size it passes.
    int pixels = 0;

    // The step nearest to `size`: whole pixels up to 12 px, then steps 8 % apart (rounded to
    // whole pixels), so a run drawn from one is scaled by at most 4 % more than rounding does.
    [[nodiscard]] static int StepPixels(float size) {
        if (size <= 12.f) return size < 1.f ? 1 : static_cast<int>(std::lround(size));
        const float step = std::round(std::log(size / 12.f) / std::log(1.08f));
        return static_cast<int>(std::lround(12.f * std::pow(1.08f, step)));
    }
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    // Limits drawing to a screen rect; null lifts the limit.
    virtual void SetClip(const Rect* clip) = 0;
    virtual void DrawSprite(const SpriteDraw& draw) = 0;
    virtual void DrawText(const TextDraw& draw) = 0;
    virtual void EndFrame() = 0;
};

class NullRenderDevice : public RenderDevice {
public:
    void BeginFrame(int, int, Color) override {}
    void SetClip(const Rect*) override {}
    void DrawSprite(const SpriteDraw&) override {}
    void DrawText(const TextDraw&) override {}
    void EndFrame() override {}
};

}  // namespace engine
