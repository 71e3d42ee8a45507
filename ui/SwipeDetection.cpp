// The swipe detector (see SwipeDetection.h).
#include "ui/SwipeDetection.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Input.h"

namespace kestrune {

// Polls the primary pointer each update and, on release, classifies the travel since the press
// into up to two swipe callbacks. Update records the start point and time, and Classify compares
// them with the limits without changing any state.
SwipeDetection::Swipes SwipeDetection::Classify(engine::Vec2 d, float t) const {
    const bool ok = t < maxSwipeTime && std::hypot(d.x, d.y) > minSwipeDistance;
    Swipes s;
    // Zero travel on an axis counts as up or right. A travel of (30, 40) in half a second is 50
    // pixels long, so with the default limits both up and right are set.
    s.up = ok && std::fabs(d.x) < comfortZoneVerticalSwipe && d.y >= 0;
    s.down = ok && std::fabs(d.x) < comfortZoneVerticalSwipe && d.y < 0;
    s.left = ok && std::fabs(d.y) < comfortZoneHorizontalSwipe && d.x < 0;
    s.right = ok && std::fabs(d.y) < comfortZoneHorizontalSwipe && d.x >= 0;
    return s;
}

void SwipeDetection::Update() {
    const bool pressed = engine::Input::GetMouseButton(0);
    const auto now = static_cast<float>(engine().time().time);
    // Window pixels: the swipe distances are the player's finger travel on the screen.
    const engine::Vec2 pointer = engine::Input::mouseScreenPosition();
    if (!isTouching && pressed) {
        // Set even for a press outside the rectangle, so dragging into it later does not count as
        // a new press.
        isTouching = true;
        if (node()->WorldRect().Contains(engine::Input::mousePosition())) {
            startPos = pointer;
            startTime = now;
        }
    } else if (isTouching && !pressed) {
        isTouching = false;
        const Swipes s = Classify(pointer - startPos, now - startTime);
        if (s.up) OnSwipeUp();
        if (s.down) OnSwipeDown();
        if (s.left) OnSwipeLeft();
        if (s.right) OnSwipeRight();
    }
}

}  // namespace kestrune
