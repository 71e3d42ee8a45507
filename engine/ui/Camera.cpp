/*
 * Fits the design canvas into the window and converts points between the spaces. SetScreenSize
 * derives the canvas size, the scale and the pixel rectangle together, and the conversions read
 * only those, so a resize has to go through it. The Screen functions ask the main camera and fall
 * back to the design size when there is none.
 */
#include "engine/ui/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Camera::Camera() { SetScreenSize(1080, 1920); }

Camera* Camera::Main() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetService<Camera>() : nullptr;
}

void Camera::SetScreenSize(int width, int height) {
    // At least one pixel each way, so a window reported as 0 x 0 never makes the scale zero, which
    // ScreenToDesign divides by.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    Vec2 design = Engine::kDesignSize;
    const float ww = static_cast<float>(width_), wh = static_cast<float>(height_);
    // 1920 x 1080 passes (1920 >= 1350) and widens the canvas to about 3413 x 1920, scale 0.5625.
    // 1080 x 1080 fails and keeps 1080 x 1920, with bars 236.25 wide at each side.
    if (ww >= wh * kLandscapeRatio) design.x = design.y * ww / wh;
    canvasSize_ = design;
    scale_ = std::min(ww / design.x, wh / design.y);
    float w = design.x * scale_, h = design.y * scale_;
    pixelRect_ = {(ww - w) / 2, (wh - h) / 2, w, h};
    if (Engine* engine = Engine::CurrentOrNull()) engine->SetCanvasSize(canvasSize_);
}

Vec2 Camera::DesignToScreen(Vec2 design) const { return pixelRect_.Center() + design * scale_; }

Vec2 Camera::ScreenToDesign(Vec2 screen) const { return (screen - pixelRect_.Center()) / scale_; }

Vec2 Camera::ScreenToViewportPoint(Vec2 screen) const {
    return {(screen.x - pixelRect_.x) / pixelRect_.width, (screen.y - pixelRect_.y) / pixelRect_.height};
}

Vec2 Camera::ViewportToScreenPoint(Vec2 v) const {
    return {pixelRect_.x + v.x * pixelRect_.width, pixelRect_.y + v.y * pixelRect_.height};
}

void Camera::SetSafeArea(Rect area) {
    hasSafeArea_ = area.width > 0 && area.height > 0;
    safeArea_ = area;
}

Rect Camera::safeArea() const {
    if (hasSafeArea_) return safeArea_;
    return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

int Screen::width() {
    Camera* c = Camera::Main();
    return c ? c->screenWidth() : static_cast<int>(Engine::kDesignSize.x);
}

int Screen::height() {
    Camera* c = Camera::Main();
    return c ? c->screenHeight() : static_cast<int>(Engine::kDesignSize.y);
}

Rect Screen::safeArea() {
    Camera* c = Camera::Main();
    return c ? c->safeArea() : Rect{0, 0, Engine::kDesignSize.x, Engine::kDesignSize.y};
}

}  // namespace engine
