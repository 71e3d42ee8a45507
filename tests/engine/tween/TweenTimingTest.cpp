// When tweens end and what they show on the way: exact end values at exactly their duration in
// fixed 1/60 s steps, the default curve, delays, loops, pause and the real-time clock.
#include <cmath>

#include "tests/support/TweenFixture.h"

namespace tweentest {
namespace {

using engine::Ease;
using engine::EaseValue;
using engine::Tween;

TEST_F(TweenTest, ReachesItsExactEndValueInTheFrameItsDurationRunsOut) {
    struct Case {
        float duration;
        int frames;  // 1/60 s steps until the end
    };
    const Case cases[] = {{0.4f, 24}, {1.f, 60}, {0.2f, 12}, {0.17f, 11}, {0.22f, 14}, {0.f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("duration " + std::to_string(c.duration));
        value = 1.3f;  // 1.3 + (0.2 - 1.3) rounds to beside 0.2: the end must be set, not computed
        int completions = 0;
        Tween t = FloatTween(0.2f, c.duration).OnComplete([&] { ++completions; });
        h.Step(c.frames - 1);
        EXPECT_TRUE(t.IsActive());
        if (c.frames > 1) {
            EXPECT_GT(value, 0.2f);
        }
        EXPECT_EQ(completions, 0);
        h.Step();
        EXPECT_EQ(value, 0.2f);  // exactly, not within rounding
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, 1);
        const int setsAtEnd = sets;
        h.Step(5);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(sets, setsAtEnd);
    }
}

TEST_F(TweenTest, EndsOnTimeWhenTheFrameStepRoundsDown) {
    // 0.02 s is a hair below 0.02 in float: twenty steps must still end a 0.4 s tween.
    Tween t = FloatTween(1, 0.4f);
    for (int i = 0; i < 19; ++i) h.engine().RunFrame(0.02);
    EXPECT_TRUE(t.IsActive());
    h.engine().RunFrame(0.02);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(value, 1.f);
}

TEST_F(TweenTest, FollowsTheDefaultCurveUntilTheGameSetsAnother) {
    EXPECT_EQ(tweens.defaultEase(), Ease::OutQuad);
    Tween outQuad = FloatTween(100, 1);
    h.Step(30);
    EXPECT_NEAR(value, 100 * EaseValue(Ease::OutQuad, 0.5f), 1e-3);
    outQuad.Kill();

    tweens.SetDefaultEase(Ease::Linear);
    value = 0;
    Tween linear = FloatTween(100, 1);
    h.Step(15);
    EXPECT_NEAR(value, 25, 1e-3);
    linear.Kill();

    value = 0;
    FloatTween(100, 1).SetEase(Ease::InCubic);
    h.Step(30);
    EXPECT_NEAR(value, 100 * EaseValue(Ease::InCubic, 0.5f), 1e-3);
}

// Made from a component's Update: the tween ends in the same frame as a WaitSeconds of the same
// length started at the same moment.
class StartsBoth : public engine::Component {
public:
    std::int64_t tweenEnd = -1, waitEnd = -1;
    float value = 0;
    void Update() override {
        if (made) return;
        made = true;
        engine::Tween::To(
            node(), [this] { return value; }, [this](float v) { value = v; }, 1.f, 0.4f)
            .OnComplete([this] { tweenEnd = engine::Engine::Current().time().frameCount; });
        StartRoutine(Wait(this));
    }
    static engine::Routine Wait(StartsBoth* self) {
        co_await engine::WaitSeconds(0.4);
        self->waitEnd = engine::Engine::Current().time().frameCount;
    }

private:
    bool made = false;
};

TEST_F(TweenTest, MadeDuringAFrameItEndsInStepWithWaitSeconds) {
    auto* c = node->AddComponent<StartsBoth>();
    h.Step(40);
    ASSERT_GE(c->tweenEnd, 0);
    EXPECT_EQ(c->tweenEnd, c->waitEnd);
    EXPECT_EQ(c->value, 1.f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    value = 1;
    Tween t = FloatTween(10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    h.Step(29);
    EXPECT_EQ(sets, 0);  // nothing touched during the delay
    value = 5;           // changed meanwhile: the tween starts from here
    h.Step(16);
    EXPECT_NEAR(value, 5 + 5 * (15.f / 30), 1e-3);
    h.Step(14);
    EXPECT_TRUE(t.IsActive());
    h.Step();
    EXPECT_EQ(value, 10.f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrComeBackAndCountTowardsTheEnd) {
    Tween restart = FloatTween(1, 0.2f).SetEase(Ease::Linear).SetLoops(3);
    h.Step(35);
    EXPECT_TRUE(restart.IsActive());
    h.Step();
    EXPECT_FALSE(restart.IsActive());
    EXPECT_EQ(value, 1.f);

    value = 0;
    Tween yoyo = FloatTween(1, 0.1f).SetEase(Ease::Linear).SetLoops(2, engine::LoopType::Yoyo);
    h.Step(3);
    EXPECT_NEAR(value, 0.5f, 1e-4);
    h.Step(6);
    EXPECT_NEAR(value, 0.5f, 1e-4);  // on the way back
    h.Step(3);
    EXPECT_FALSE(yoyo.IsActive());
    EXPECT_EQ(value, 0.f);  // an even number of yoyo rounds ends where it began

    value = 0;
    Tween forever = FloatTween(1, 0.1f).SetLoops(-1);
    h.Step(600);
    EXPECT_TRUE(forever.IsActive());
    forever.Kill(true);
    EXPECT_EQ(value, 1.f);
    EXPECT_FALSE(forever.IsActive());
}

TEST_F(TweenTest, PausedFramesDoNotCount) {
    int completions = 0;
    Tween t = FloatTween(1, 0.4f).OnComplete([&] { ++completions; });
    h.Step(10);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsPaused());
    EXPECT_FALSE(t.IsRunning());
    const float held = value;
    const int setsHeld = sets;
    h.Step(20);
    EXPECT_EQ(value, held);
    EXPECT_EQ(sets, setsHeld);
    t.Play();
    EXPECT_TRUE(t.IsRunning());
    h.Step(13);
    EXPECT_EQ(completions, 0);
    h.Step();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.f);
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZero) {
    float popup = 0;
    h.engine().SetTimeScale(0);
    Tween game = FloatTween(1, 0.4f);
    Tween real = Tween::To(
                     node, [&] { return popup; }, [&](float v) { popup = v; }, 1.f, 0.4f)
                     .SetUpdate(engine::UpdateTime::Real);
    h.Step(24);
    EXPECT_EQ(popup, 1.f);
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(value, 0.f);
    EXPECT_TRUE(game.IsActive());

    h.engine().SetTimeScale(1);
    h.Step(24);
    EXPECT_EQ(value, 1.f);
    EXPECT_FALSE(game.IsActive());
}

TEST_F(TweenTest, BadDurationsAndDelaysBecomeZeroWithAWarning) {
    Tween t = FloatTween(3, -1.f).SetDelay(std::nanf(""));
    EXPECT_TRUE(h.log().Contains("duration", engine::LogLevel::Warning));
    EXPECT_TRUE(h.log().Contains("SetDelay", engine::LogLevel::Warning));
    h.Step();
    EXPECT_EQ(value, 3.f);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace tweentest
