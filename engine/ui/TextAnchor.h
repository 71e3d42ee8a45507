// Where text or laid-out children sit inside a rect.
#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// (0, 0) lower left … (1, 1) upper right, as fractions of the free space.
[[nodiscard]] constexpr Vec2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    const int column = i % 3, row = i / 3;  // three anchors a row, upper row first
    return {static_cast<float>(column) * 0.5f, 1.f - static_cast<float>(row) * 0.5f};
}

}  // namespace engine
