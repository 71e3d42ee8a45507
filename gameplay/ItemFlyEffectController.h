// The flying-item effect: help-item icons flying along curved paths (straight and in a quarter of
// the time under reduced motion) to the item's button, which pops as each one lands
// (GameController::ShowEffectItemFlying starts it). This is one icon of the flight, made from
// the controller's flyEffectTemplate.
#pragma once

#include <cstdint>

#include "content/HelpItemType.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"

namespace kestrune {

class ItemFlyEffectController : public engine::Component {
public:
    static constexpr int kCloudFrom = 11;  // this many items and more fly as a cloud
    static constexpr int kCloudMin = 40;
    static constexpr int kCloudMax = 60;
    static constexpr float kStagger = 0.02f;  // seconds between icons' starts, on top of a frame
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kFlightSeconds = 1.f;
    static constexpr float kButtonPopScale = 1.3f;
    static constexpr float kButtonPopSeconds = 0.1f;

    engine::Handle<engine::Image> icon;

    // How many icons fly for `quantity` items: 3 × quantity within 40 … 60 from 11 items on.
    [[nodiscard]] static int IconCount(int quantity);
    // The spread of the start points, in world units.
    [[nodiscard]] static float Spread(int iconCount, engine::Vec2 overideScale);
};

}  // namespace kestrune
