// Turns a short press-move-release of the primary pointer (first touch or left mouse button)
// into swipe callbacks, fired on the release. A press counts only when it starts inside the
// detector's own rectangle; a press that starts outside keeps the previous start values.
// One release may fire one vertical and one horizontal callback together.
#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kestrune {

class SwipeDetection : public engine::Component {
public:
    engine::Action OnSwipeLeft;
    engine::Action OnSwipeRight;
    engine::Action OnSwipeUp;
    engine::Action OnSwipeDown;
    float comfortZoneVerticalSwipe = 500;    // largest horizontal travel of an up or down swipe
    float comfortZoneHorizontalSwipe = 500;  // largest vertical travel of a left or right swipe
    float minSwipeDistance = 14;
    float maxSwipeTime = 1;

    struct Swipes {
        bool up = false, down = false, left = false, right = false;
        bool operator==(const Swipes&) const = default;
    };
    // The swipes a release `travel` (release - press, pixels) after `seconds` makes.
    [[nodiscard]] Swipes Classify(engine::Vec2 travel, float seconds) const;

    void Update() override;

private:
    float startTime = 0;
    engine::Vec2 startPos;
    bool isTouching = false;
};

}  // namespace kestrune
