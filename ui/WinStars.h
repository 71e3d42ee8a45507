// The win screen's stars: one to three, for how the level was won. Three for a clean win (no
// help item, no revival), two when help items were used (undo, hint, shuffle, the extra cell),
// one when the level was lost and revived on the way. A player reads them as "how well", and
// what costs a star is what the player chose to lean on, not how fast or lucky the deal was.
//
// As the screen comes in the earned stars pop into their empty places one after another, each
// with the "combo" step sound; the places of the stars not earned stay empty.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Node;
}

namespace kestrune {

class WinStars : public engine::Component {
public:
    static constexpr int kMaxStars = 3;
    static constexpr float kFirstDelay = 0.3f;  // after the panel's entrance has begun
    static constexpr float kStepSeconds = 0.25f;
    static constexpr float kPopSeconds = 0.3f;
    static constexpr const char* kStarSound = "combo";

    // ---- scene data: each place's earned star (hidden until it pops in) ----
    std::array<engine::Handle<engine::Node>, kMaxStars> stars;

    [[nodiscard]] static int Earned(int helpsUsed, int revivals);
    // Starts the entrance of `count` stars (0 … 3), the earlier one's cut short.
    void Show(int count);
    // Stars shown so far (popped in or popping).
    [[nodiscard]] int shown() const { return shown_; }
    [[nodiscard]] int count() const { return count_; }

private:
    std::array<engine::Tween, kMaxStars> pops_{};
    int count_ = 0;
    int shown_ = 0;
};

}  // namespace kestrune
