// Named easing curves: pure functions from progress 0..1 to eased progress. Every curve meets
// its end points exactly (f(0) = 0, f(1) = 1); Back and Elastic overshoot in between.
// A tween takes the tween manager's default curve (OutQuad unless the game sets another);
// sequences run linear time unless given a curve of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased progress for `t`; t is clamped to 0..1 first (NaN counts as 0).
[[nodiscard]] float EaseValue(Ease ease, float t);
// "OutQuad" and so on, as designers write them in data.
[[nodiscard]] std::string_view EaseName(Ease ease);
[[nodiscard]] std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
