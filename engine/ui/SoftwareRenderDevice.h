// Draws frames into a Picture on the CPU: nearest-neighbour sampling, source-over blending,
// tint and alpha, clip rects, text with the built-in bitmap font. Used by tests, `--screenshot`
// in headless runs and the benchmarks; deterministic to the pixel.
#pragma once

#include "engine/picture/Picture.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/RenderDevice.h"

namespace engine {

class SoftwareRenderDevice : public RenderDevice {
public:
    void BeginFrame(int width, int height, Color clear) override;
    void SetClip(const Rect* clip) override;
    void DrawSprite(const SpriteDraw& draw) override;
    void DrawText(const TextDraw& draw) override;
    void EndFrame() override {}

    [[nodiscard]] const Picture& picture() const { return target_; }
    [[nodiscard]] Picture TakePicture() { return std::move(target_); }
    [[nodiscard]] int spritesDrawn() const { return spritesDrawn_; }

private:
    void FillRect(int x0, int y0, int x1, int y1, Rgba8 c);
    void DrawAxisAligned(const SpriteDraw& draw);
    void DrawGeneral(const SpriteDraw& draw);

    Picture target_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // pixel bounds, exclusive max
    int spritesDrawn_ = 0;
};

}  // namespace engine
