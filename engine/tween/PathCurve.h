// A path through points, walked at constant speed: a fraction of the whole length maps to a point.
// Linear paths are exact straight segments; CatmullRom paths are sampled `resolution` times per
// segment into a polyline, so resolution trades smoothness and speed accuracy for memory.
// Build reuses the curve's storage, so a path tween built at its start allocates nothing when
// Reserve was called beforehand.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenOptions.h"

namespace engine {

class PathCurve {
public:
    PathCurve() = default;

    // Makes room for a path of `pointCount` points built with `type` and `resolution`.
    void Reserve(size_t pointCount, PathType type, int resolution);
    // The path starts at `start` and passes through every waypoint in order.
    void Build(Vec2 start, std::span<const Vec2> waypoints, PathType type, int resolution);

    // The point at `fraction` (0..1, clamped) of the path's length from its start.
    [[nodiscard]] Vec2 Evaluate(float fraction) const;
    [[nodiscard]] float Length() const { return cumulative_.empty() ? 0.f : cumulative_.back(); }
    // The polyline walked (the waypoints themselves for a linear path).
    [[nodiscard]] const std::vector<Vec2>& points() const { return points_; }

private:
    void Add(Vec2 p);

    std::vector<Vec2> points_;
    std::vector<float> cumulative_;  // length from the start to points_[i]
};

}  // namespace engine
