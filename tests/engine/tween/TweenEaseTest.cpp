// The easing curves against a table of values worked out by hand, and the properties every
// curve must keep: exact end points, mirrored in/out halves, and no step backwards where the
// family has none.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

// Progress outside 0 to 1 is held at the nearest end, so -0.5 gives 0 and 1.5 gives 1. NaN has to
// give 0; it fails every ordered comparison, so a clamp made only of t < 0 and t > 1 checks would
// let it through.
TEST(Ease, EveryCurveMeetsItsEndPointsExactly) {
    // The cast relies on the Ease values running from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < engine::kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(engine::EaseName(e)));
        EXPECT_EQ(EaseValue(e, 0.f), 0.f);
        EXPECT_EQ(EaseValue(e, 1.f), 1.f);
        EXPECT_EQ(EaseValue(e, -0.5f), 0.f);
        EXPECT_EQ(EaseValue(e, 1.5f), 1.f);
        EXPECT_EQ(EaseValue(e, std::numeric_limits<float>::quiet_NaN()), 0.f);
    }
}

// One sample of a curve; expected may lie outside 0 to 1, as InBack does at 0.5.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, ValuesMatchTheTable) {
    // For example, OutQuart at 0.2 is 1 - 0.8^4 = 1 - 0.4096 = 0.5904, and InOutQuad at 0.75 is 1
    // - 2 * 0.25^2 = 0.875.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},      {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::OutQuart, 0.2f, 0.5904f},
        {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InOutQuart, 0.75f, 0.96875f}, {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 0.29289322f},   {Ease::OutSine, 0.5f, 0.70710678f},  {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},   {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f);
    }
}

TEST(Ease, InOutCurvesArePointSymmetricAroundTheMiddle) {
    const Ease inOut[] = {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart,   Ease::InOutQuint,
                          Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack,  Ease::InOutElastic, Ease::InOutBounce};
    for (Ease e : inOut) {
        SCOPED_TRACE(std::string(engine::EaseName(e)));
        // Point symmetry means f(t) + f(1 - t) = 1: InOutQuad gives 0.125 at 0.25 and 0.875 at
        // 0.75. The samples run from about 0.05 to 0.95 and fall on both sides of the middle,
        // where the halves join.
        for (float t = 0.05f; t < 1.f; t += 0.1f) EXPECT_NEAR(EaseValue(e, t) + EaseValue(e, 1 - t), 1.f, 2e-5f);
    }
}

TEST(Ease, InCurvesMirrorTheirOutCurves) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
        {Ease::InQuart, Ease::OutQuart}, {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
        {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},   {Ease::InBounce, Ease::OutBounce},
    };
    for (auto [in, out] : pairs) {
        SCOPED_TRACE(std::string(engine::EaseName(in)));
        // An in curve is its out curve turned half round: InBounce at 0.5 is 1 - 0.765625 =
        // 0.234375.
        for (float t = 0.05f; t < 1.f; t += 0.1f) EXPECT_NEAR(EaseValue(in, t), 1 - EaseValue(out, 1 - t), 2e-5f);
    }
}

TEST(Ease, MonotonicFamiliesNeverStepBack) {
    for (int i = 0; i < engine::kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        // This depends on the enum's order: a curve declared from InBack onwards is skipped, and
        // one declared before it must never fall.
        if (e >= Ease::InBack) continue;  // back, elastic and bounce overshoot or bounce on purpose
        SCOPED_TRACE(std::string(engine::EaseName(e)));
        float previous = 0;
        for (int k = 1; k <= 200; ++k) {
            float v = EaseValue(e, static_cast<float>(k) / 200);
            // The slack covers float rounding and applies to each step, since previous follows v
            // even after a tiny drop.
            EXPECT_GE(v, previous - 1e-6f);
            previous = v;
        }
    }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = 0; i < engine::kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        // An empty optional never equals a value, so a curve whose name is not recognised fails
        // here, as does one of two curves sharing a name.
        EXPECT_EQ(engine::EaseFromName(engine::EaseName(e)), e);
    }
    EXPECT_EQ(engine::EaseName(Ease::OutQuart), "OutQuart");
    // Lookup is case-sensitive, and a refused name gives an empty optional rather than a default
    // curve.
    EXPECT_FALSE(engine::EaseFromName("outquart").has_value());
    EXPECT_FALSE(engine::EaseFromName("").has_value());
}

}  // namespace
