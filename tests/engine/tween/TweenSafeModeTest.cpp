// Targets that die while their tweens run: no setter call afterwards, no crash, silence in safe
// mode and an error otherwise, and routines awaiting such tweens (or killed ones) go on.
#include <stdexcept>

#include "tests/support/TweenFixture.h"

namespace tweentest {
namespace {

using engine::LogLevel;
using engine::NodeTween;
using engine::Sequence;
using engine::Tween;

// Awaits `tween` in a routine of its own and notes the frame it went on in.
class Awaiter : public engine::Component {
public:
    // Has to be assigned before Start runs, because the routine begins waiting there. Left alone
    // it is an empty handle.
    Tween tween;
    // Stays -1 for as long as the routine is still waiting.
    std::int64_t resumedAt = -1;
    void Start() override { StartRoutine(Wait(this)); }
    // The coroutine keeps its own copy of the pointer, but the component behind it must still be
    // alive when the wait ends.
    static engine::Routine Wait(Awaiter* self) {
        co_await engine::WaitForTween(self->tween);
        self->resumedAt = engine::Engine::Current().time().frameCount;
    }
};

class SafeModeTest : public TweenTest {
protected:
    // A tween of `value` whose target is `victim`; setter calls after the death are counted.
    Tween VictimTween(float duration) {
        return Tween::To(
            victim, [this] { return value; },
            [this](float v) {
                // Written even after the death, so a late call would change the value as well as
                // the counter.
                value = v;
                if (victimDead) ++setsAfterDeath;
            },
            1.f, duration);
    }
    void KillVictim() {
        // Destroyed before the flag is set, so setsAfterDeath counts only calls made once Destroy
        // has returned.
        h.engine().Destroy(victim);
        victimDead = true;
    }
    // This initialiser runs after the base constructor and before SetUp, so `node` must be ready
    // by then.
    engine::Node* victim = node->AddChild("Victim");
    bool victimDead = false;
    int setsAfterDeath = 0;
};

TEST_F(SafeModeTest, InSafeModeADeadTargetsTweenIsDroppedSilentlyAndItsAwaitEnds) {
    tweens.SetSafeMode(true);
    int completions = 0;
    auto* awaiter = other->AddComponent<Awaiter>();
    awaiter->tween = VictimTween(1).OnComplete([&] { ++completions; });
    h.Step(10);
    KillVictim();
    h.Step(3);
    EXPECT_EQ(setsAfterDeath, 0);
    EXPECT_FALSE(awaiter->tween.IsActive());
    // The routine went on although the tween never completed: being dropped ends the wait too.
    EXPECT_GT(awaiter->resumedAt, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(h.log().Contains("", LogLevel::Error));
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(SafeModeTest, OutOfSafeModeTheSameIsLoggedAsAnErrorAndStillDropped) {
    tweens.SetSafeMode(false);
    Tween t = VictimTween(1);
    h.Step(10);
    KillVictim();
    h.Step(3);
    EXPECT_EQ(setsAfterDeath, 0);
    EXPECT_FALSE(t.IsActive());
    // Logged once, not again in each of the frames stepped after the death.
    EXPECT_EQ(h.log().Count("target was destroyed", LogLevel::Error), 1);
}

TEST_F(SafeModeTest, ATargetDyingDuringTheDelayOrBeforeAKillWithCompletingIsNeverTouched) {
    tweens.SetSafeMode(true);
    int completions = 0;
    // The delay lasts 60 frames, so the target dies in frame 5 while this tween has not yet
    // started.
    Tween delayed = VictimTween(1).SetDelay(1).OnComplete([&] { ++completions; });
    Tween completing = VictimTween(1).OnComplete([&] { ++completions; });
    h.Step(5);
    KillVictim();
    // Completing would normally set the end value and fire OnComplete; with a dead target it must
    // do neither.
    completing.Kill(true);
    // Frame 85 is well past the delay, where the delayed tween would have begun to call its
    // setter.
    h.Step(80);
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_FALSE(completing.IsActive());
    EXPECT_EQ(setsAfterDeath, 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(SafeModeTest, ANestedTweenWhoseTargetDiesLeavesTheSequenceRunning) {
    tweens.SetSafeMode(true);
    bool done = false;
    // The sequence belongs to `other`, which lives on, so only the nested tween loses its target.
    Sequence seq = Sequence::Create(other);
    Tween survivor = NodeTween::MoveAnchored(other, {50, 0}, 0.5f);
    seq.Append(VictimTween(0.5f)).Join(survivor).OnComplete([&] { done = true; });
    h.Step(6);
    KillVictim();
    // 36 frames in total cover the 30 of the sequence.
    h.Step(30);
    EXPECT_EQ(setsAfterDeath, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(other->anchoredPosition, (engine::Vec2{50, 0}));
}

TEST_F(SafeModeTest, ASequenceWhoseTargetDiesIsDroppedWithAllItsTweens) {
    tweens.SetSafeMode(true);
    bool done = false;
    // The reverse of the test above: the sequence belongs to the victim, while its inner tween
    // moves a node that stays alive.
    Sequence seq = Sequence::Create(victim);
    Tween inner = NodeTween::MoveAnchored(other, {50, 0}, 0.5f);
    seq.Append(inner).OnComplete([&] { done = true; });
    h.Step(6);
    KillVictim();
    h.Step(40);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(done);
    // 46 frames would have been enough for the whole 0.5 s, so falling short of 50 shows that the
    // inner tween stopped with its sequence.
    EXPECT_LT(other->anchoredPosition.x, 50.f);
}

TEST_F(SafeModeTest, AThrowingSetterIsLoggedAndDropsOnlyItsTween) {
    int calls = 0;
    Tween bad = Tween::To(
        node, [] { return 0.f; },
        [&](float) {
            ++calls;
            throw std::runtime_error("setter broke");
        },
        1.f, 1);
    FloatTween(1, 0.5f);  // a healthy neighbour
    h.Step(40);
    // The first call throws and there is no second one in the other frames.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(value, 1.f);
    EXPECT_TRUE(h.log().Contains("setter broke", LogLevel::Error));
}

TEST_F(SafeModeTest, AwaitsEndOnKillsHoldOnPausesAndSkipEmptyHandles) {
    auto* killed = other->AddComponent<Awaiter>();
    // Ten seconds is far longer than the test, so only the kill can end this wait.
    killed->tween = FloatTween(1, 10);
    auto* paused = other->AddComponent<Awaiter>();
    paused->tween = NodeTween::ScaleX(node, 2, 0.1f);
    paused->tween.Pause();
    auto* empty = other->AddComponent<Awaiter>();
    h.Step(1);
    EXPECT_EQ(empty->resumedAt, h.engine().time().frameCount);  // did not wait at all
    killed->tween.Kill();
    // Five times the 6 frames the paused tween needs, so its routine would have gone on by now if
    // pausing did not hold it.
    h.Step(30);
    EXPECT_GT(killed->resumedAt, 0);
    EXPECT_EQ(paused->resumedAt, -1);
    paused->tween.Play();
    // 6 frames for the tween, with two to spare for the routine to go on.
    h.Step(8);
    EXPECT_GT(paused->resumedAt, 0);
}

}  // namespace
}  // namespace tweentest
