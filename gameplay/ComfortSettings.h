// The player's comfort switches (saved in the player data) as the scenes apply them.
//
// Reduced motion: a tile flies to the bar in a quarter of the time without growing or shrinking
// on the way, earned help items fly straight to their button in a quarter of the time, popups and
// the scene change fade in a quarter of theirs, and neither confetti bursts nor the combo label
// pulses. (The game has no screen shake to drop.)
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
