// Adapts a canvas to tall screens and to the iOS safe area, once, when its object is created:
//  1. a screen narrower than 0.56 (width / height, strictly) matches width, any other matches
//     height (every platform);
//  2. one frame later the safe panel is stretched over its parent;
//  3. on iOS only, and only on such a tall screen, the panel's bottom and top edges move in by
//     the safe area's insets (the horizontal insets are left alone).
#pragma once

#include "app/CanvasScaler.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace kestrune {

class CanvasIphoneXSupport : public engine::Component {
public:
    static constexpr double kTallScreenRatio = 0.56;

    // Scene data; either may be absent.
    engine::Handle<CanvasScaler> canvasScaler;
    engine::Handle<engine::Node> panelSafeArea;

    // Whether width / height is below 0.56.
    [[nodiscard]] static bool IsTallScreen(int width, int height);

    void Awake() override;

private:
    engine::Routine ApplySafeArea();
};

}  // namespace kestrune
