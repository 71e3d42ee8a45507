// The main camera and the screen. The design canvas (1080 x 1920 design pixels, centred on the
// origin, y-up) is scaled uniformly to fit the window and centred, with bars on the sides or
// at the top and bottom (letterboxing). A landscape window (at least kLandscapeRatio wider than
// tall) gets a canvas as wide as the window's shape and still 1920 high: no bars, the screens'
// centred column in the middle and room on both sides, which the scenes' CanvasScaler fills by
// switching to their landscape placements. World units are 100 design pixels, with the world's
// origin at the canvas centre.
//
// Spaces:
//   design:   canvas pixels, y-up, origin at the canvas centre (what nodes use)
//   world:    design / 100
//   screen:   window pixels, y-up, origin at the window's bottom-left corner
//   viewport: 0 … 1 across the canvas area of the window (0, 0 its bottom-left corner)
// The safe area is a rect of screen pixels; on desktop it is a setting (the whole window unless
// set), on phones the backend fills it from the device.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera {
public:
    static constexpr float kPixelsPerUnit = 100;
    // Narrower landscape windows keep the portrait column: their sides could not hold the controls.
    static constexpr float kLandscapeRatio = 1.25f;

    Camera();

    // The running UI system's camera, or null.
    [[nodiscard]] static Camera* Main();

    void SetScreenSize(int width, int height);
    [[nodiscard]] int screenWidth() const { return width_; }
    [[nodiscard]] int screenHeight() const { return height_; }
    // The canvas area in screen pixels.
    [[nodiscard]] Rect pixelRect() const { return pixelRect_; }
    // Screen pixels per design pixel.
    [[nodiscard]] float canvasScale() const { return scale_; }
    // The canvas in design pixels: Engine::kDesignSize, or wider in a landscape window.
    [[nodiscard]] Vec2 canvasSize() const { return canvasSize_; }
    [[nodiscard]] bool landscape() const { return canvasSize_.x > canvasSize_.y; }

    [[nodiscard]] Vec2 DesignToScreen(Vec2 design) const;
    [[nodiscard]] Vec2 ScreenToDesign(Vec2 screen) const;
    [[nodiscard]] static Vec2 DesignToWorld(Vec2 design) { return design / kPixelsPerUnit; }
    [[nodiscard]] static Vec2 WorldToDesign(Vec2 world) { return world * kPixelsPerUnit; }

    [[nodiscard]] Vec2 WorldToScreenPoint(Vec2 world) const { return DesignToScreen(WorldToDesign(world)); }
    [[nodiscard]] Vec2 ScreenToWorldPoint(Vec2 screen) const { return DesignToWorld(ScreenToDesign(screen)); }
    [[nodiscard]] Vec2 ScreenToViewportPoint(Vec2 screen) const;
    [[nodiscard]] Vec2 ViewportToScreenPoint(Vec2 viewport) const;
    [[nodiscard]] Vec2 WorldToViewportPoint(Vec2 world) const {
        return ScreenToViewportPoint(WorldToScreenPoint(world));
    }
    [[nodiscard]] Vec2 ViewportToWorldPoint(Vec2 viewport) const {
        return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
    }

    // Safe area in screen pixels; the whole screen unless set. Cleared by SetSafeArea({}).
    void SetSafeArea(Rect area);
    [[nodiscard]] Rect safeArea() const;

private:
    int width_ = 1080, height_ = 1920;
    float scale_ = 1;
    Vec2 canvasSize_{1080, 1920};
    Rect pixelRect_{0, 0, 1080, 1920};
    Rect safeArea_{};
    bool hasSafeArea_ = false;
};

// Screen size and safe area, as the game asks for them (through the main camera).
struct Screen {
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static Rect safeArea();
};

}  // namespace engine
