// The player's comfort switches (saved in the player data) as the scenes apply them.
//
// Reduced motion: the game's movements and fades run in a quarter of their time, a tile flies to
// the bar in a straight line without growing or shrinking on the way, and no confetti bursts.
// The flight's time is the one the rules model is given too (GameController::StartModel), so
// the model settles a landing exactly when the picture arrives.
//
// Larger text: every label one step (x 1.2) larger, or as much of the step as its box holds
// (engine::Text). Applied to the UI system at each scene's start and when the switch flips.
#pragma once

namespace kestrune {

class ComfortSettings {
public:
    static constexpr float kReducedMotionFactor = 0.25f;
    static constexpr float kLargerTextScale = 1.2f;

    [[nodiscard]] static bool ReducedMotion();
    [[nodiscard]] static bool LargerText();
    // `seconds` of a movement or fade, shortened under reduced motion.
    [[nodiscard]] static float MotionSeconds(float seconds);
    // The running UI system's text scale from the saved switch.
    static void ApplyTextSize();
};

}  // namespace kestrune
