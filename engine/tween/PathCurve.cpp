#include "engine/tween/PathCurve.h"

#include <algorithm>

namespace engine {
namespace {

Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

size_t SampleCount(size_t pointCount, PathType type, int resolution) {
    if (type == PathType::Linear || pointCount < 2) return pointCount;
    return (pointCount - 1) * static_cast<size_t>(std::max(1, resolution)) + 1;
}

}  // namespace

void PathCurve::Reserve(size_t pointCount, PathType type, int resolution) {
    size_t n = SampleCount(pointCount, type, resolution);
    points_.reserve(n);
    cumulative_.reserve(n);
}

void PathCurve::Add(Vec2 p) {
    float before = cumulative_.empty() ? 0.f : cumulative_.back() + Vec2::Distance(points_.back(), p);
    points_.push_back(p);
    cumulative_.push_back(before);
}

void PathCurve::Build(Vec2 start, std::span<const Vec2> waypoints, PathType type, int resolution) {
    points_.clear();
    cumulative_.clear();
    Add(start);
    if (type == PathType::Linear || waypoints.empty()) {
        for (Vec2 p : waypoints) Add(p);
        return;
    }
    // Control points: start, the waypoints, with the two ends repeated so the curve begins and
    // ends on its first and last point.
    const int steps = std::max(1, resolution);
    const size_t count = waypoints.size() + 1;
    auto at = [&](long i) -> Vec2 {
        i = std::clamp(i, 0L, static_cast<long>(count) - 1);
        return i == 0 ? start : waypoints[static_cast<size_t>(i - 1)];
    };
    for (long seg = 0; seg + 1 < static_cast<long>(count); ++seg) {
        for (int s = 1; s <= steps; ++s) {
            // The last sample of a segment is its end point exactly, not a rounded curve value.
            Vec2 p = s == steps ? at(seg + 1)
                                : CatmullRom(at(seg - 1), at(seg), at(seg + 1), at(seg + 2),
                                             static_cast<float>(s) / static_cast<float>(steps));
            Add(p);
        }
    }
}

Vec2 PathCurve::Evaluate(float fraction) const {
    if (points_.empty()) return {};
    if (!(fraction > 0)) return points_.front();
    if (fraction >= 1) return points_.back();
    const float d = fraction * Length();
    // First point at or beyond the distance; the segment ends there.
    auto it = std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), d);
    if (it == cumulative_.end()) return points_.back();
    const size_t i = static_cast<size_t>(it - cumulative_.begin());
    const float segment = cumulative_[i] - cumulative_[i - 1];
    if (segment <= 0) return points_[i];
    const float t = (d - cumulative_[i - 1]) / segment;
    return points_[i - 1] * (1 - t) + points_[i] * t;
}

}  // namespace engine
