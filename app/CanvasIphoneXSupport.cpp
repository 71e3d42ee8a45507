// Tall screens and the iOS safe area (see CanvasIphoneXSupport.h).
#include "app/CanvasIphoneXSupport.h"

#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Camera.h"

namespace kestrune {

bool CanvasIphoneXSupport::IsTallScreen(int width, int height) {
    // A height of zero or less counts as not tall, which also keeps the division below from
    // dividing by zero.
    if (height <= 0) return false;
    // 1080 x 1920 gives 0.5625 and is not tall; 1080 x 2340 gives about 0.46 and is.
    return static_cast<double>(width) / static_cast<double>(height) < kTallScreenRatio;
}

void CanvasIphoneXSupport::Awake() {
    const bool tall = IsTallScreen(engine::Screen::width(), engine::Screen::height());
    if (CanvasScaler* scaler = canvasScaler.get()) scaler->matchWidthOrHeight = tall ? 0.f : 1.f;
    StartRoutine(ApplySafeArea());
}

engine::Routine CanvasIphoneXSupport::ApplySafeArea() {
    co_await engine::NextFrame();
    engine::Node* panel = panelSafeArea.get();
    if (!panel) co_return;
    panel->StretchToParent();

    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
    if (!engine::Platform::Device().isIOS || !IsTallScreen(screenWidth, screenHeight)) co_return;
    const engine::Rect safe = engine::Screen::safeArea();
    // Read after StretchToParent, so this is the stretched height in the panel's own units, not
    // pixels.
    const float h = panel->RectSize().y;
    const float screenH = static_cast<float>(screenHeight);
    // Scales the pixel insets by h / screenH. With h 2000, screen height 2500 and a safe area from
    // 100 to 2400, the bottom offset is 80 and the top one 1920 - 2000 = -80.
    panel->SetOffsets({0, h * safe.yMin() / screenH}, {0, h * safe.yMax() / screenH - h});
}

}  // namespace kestrune
