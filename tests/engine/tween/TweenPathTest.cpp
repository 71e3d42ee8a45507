// Paths: constant speed along straight segments, curves through every waypoint, and path tweens
// eased over the whole length.
#include "engine/tween/PathCurve.h"
#include "tests/support/TweenFixture.h"

namespace tweentest {
namespace {

using engine::Ease;
using engine::NodeTween;
using engine::PathCurve;
using engine::PathType;
using engine::Vec2;

// Checks PathCurve by itself first, then through the path tweens of NodeTween. A curve is built
// from a start point, waypoints, a type and a resolution, and Evaluate turns a fraction of its
// length into a point. The tween tests add easing and a delay on top, stepping 1/60 s frames and
// comparing the node's position with a distance worked out by hand.
void ExpectNear(Vec2 a, Vec2 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(PathCurve, WalksStraightSegmentsAtConstantSpeed) {
    PathCurve curve;
    const Vec2 waypoints[] = {{3, 0}, {3, 4}};
    curve.Build({0, 0}, waypoints, PathType::Linear, 10);
    // Two segments, 3 along x and then 4 along y.
    EXPECT_FLOAT_EQ(curve.Length(), 7);
    ExpectNear(curve.Evaluate(3.f / 7), {3, 0});
    // 5 of 7 units: 3 use up the first segment and 2 go into the second.
    ExpectNear(curve.Evaluate(5.f / 7), {3, 2});
    ExpectNear(curve.Evaluate(1.5f / 7), {1.5f, 0});
    EXPECT_EQ(curve.Evaluate(0), (Vec2{0, 0}));
    EXPECT_EQ(curve.Evaluate(1), (Vec2{3, 4}));
    // Progress outside 0 to 1 stops at the nearer end instead of running on past it.
    EXPECT_EQ(curve.Evaluate(-1), (Vec2{0, 0}));
    EXPECT_EQ(curve.Evaluate(2), (Vec2{3, 4}));
}

TEST(PathCurve, RepeatedPointsAndEmptyPathsAreHarmless) {
    PathCurve curve;
    // The start is repeated once and the last point once, giving two segments of length zero. They
    // must add no distance, so half of the length of 10 is still x = 5.
    const Vec2 repeated[] = {{0, 0}, {10, 0}, {10, 0}};
    curve.Build({0, 0}, repeated, PathType::Linear, 10);
    ExpectNear(curve.Evaluate(0.5f), {5, 0});
    // Building again replaces the earlier path. Without waypoints only the start is left, and it
    // is the answer for any progress.
    curve.Build({2, 2}, {}, PathType::CatmullRom, 10);
    EXPECT_EQ(curve.Length(), 0.f);
    EXPECT_EQ(curve.Evaluate(0.5f), (Vec2{2, 2}));
}

TEST(PathCurve, CatmullRomPassesThroughEveryWaypointAndResolutionSetsTheSamples) {
    const Vec2 waypoints[] = {{100, 0}, {100, 100}, {0, 100}};
    for (int resolution : {1, 4, 10}) {
        PathCurve curve;
        curve.Build({0, 0}, waypoints, PathType::CatmullRom, resolution);
        // Three segments of `resolution` samples each, plus the start: resolution 4 gives 13
        // points.
        ASSERT_EQ(curve.points().size(), static_cast<size_t>(3 * resolution + 1));
        // Point 0 is the start, so waypoint k sits at (k + 1) * resolution: 4, 8 and 12 for
        // resolution 4.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(curve.points()[static_cast<size_t>((k + 1) * resolution)], waypoints[k]);
        EXPECT_EQ(curve.Evaluate(1), (Vec2{0, 100}));
    }
    PathCurve smooth;
    smooth.Build({0, 0}, waypoints, PathType::CatmullRom, 10);
    EXPECT_GT(smooth.Length(), 300.f);  // bulges past the corners a straight path would cut
}

TEST_F(TweenTest, PathTweenEasesTheDistanceOverTheWholeLength) {
    node->anchoredPosition = {0, 0};
    bool done = false;
    auto t = NodeTween::Path(node, {{0, 0}, {100, 0}, {100, 100}}, 1.f).SetEase(Ease::InQuad).OnComplete([&] {
        done = true;
    });
    h.Step(30);
    ExpectNear(node->position(), {50, 0}, 0.2f);  // InQuad(0.5) = 0.25 of 200
    h.Step(15);
    // InQuad(0.75) = 0.5625, or 112.5 of 200 units: the first 100 lie along x and the other 12.5
    // go up y.
    ExpectNear(node->position(), {100, 200 * EaseValue(Ease::InQuad, 0.75f) - 100}, 0.2f);
    h.Step(15);
    EXPECT_TRUE(done);
    ExpectNear(node->position(), {100, 100}, 1e-3f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LocalPathStartsWhereTheNodeIsWhenItStarts) {
    node->anchoredPosition = {10, 10};
    NodeTween::PathLocal(node, {{10, 20}}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    node->anchoredPosition = {10, 0};  // moved before the delay ran out: the path starts here
    // 30 frames of delay and 15 of the 30 on the path. Half way from y = 0 to 20 is 10; a start
    // read at the call, at y = 10, would give 15 here.
    h.Step(45);
    ExpectNear(node->localPosition(), {10, 10}, 0.01f);
    h.Step(15);
    ExpectNear(node->localPosition(), {10, 20}, 1e-3f);
}

}  // namespace
}  // namespace tweentest
