// Kills: with and without completing, by target, from inside callbacks, and handles that must
// read stale once their tween is gone, even when its slot has been reused.
#include <vector>

#include "tests/support/TweenFixture.h"

namespace tweentest {
namespace {

using engine::Ease;
using engine::NodeTween;
using engine::Sequence;
using engine::Tween;
using engine::Vec2;

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueWhereItIs) {
    int completions = 0;
    Tween t = FloatTween(1, 0.4f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    h.Step(12);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    const int setsAtKill = sets;
    h.Step(30);
    EXPECT_NEAR(value, 0.5f, 1e-4);
    EXPECT_EQ(sets, setsAtKill);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndCompletesOnce) {
    int completions = 0;
    Tween t = FloatTween(1, 0.4f).OnComplete([&] { ++completions; });
    h.Step(3);
    t.Kill(true);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(completions, 1);
    t.Kill(true);  // stale: nothing happens twice
    h.Step(30);
    EXPECT_EQ(completions, 1);

    // A delayed tween that has not started yet still reads its start and lands on its end.
    value = 7;
    Tween delayed = FloatTween(2, 0.4f).SetDelay(1).OnComplete([&] { ++completions; });
    delayed.Kill(true);
    EXPECT_EQ(value, 2.f);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatTargetsTweensInsideSequencesToo) {
    Tween a = NodeTween::MoveAnchored(node, {100, 0}, 1);
    Tween b = NodeTween::ScaleY(node, 3, 1);
    Tween c = NodeTween::MoveAnchored(other, {0, 100}, 1);
    float seqValue = 0;
    Sequence seq = Sequence::Create(other);
    Tween nested = NodeTween::Rotate(node, 90, 1);
    seq.Append(nested).Join(Tween::To(
        other, [&] { return seqValue; }, [&](float v) { seqValue = v; }, 1.f, 1));
    h.Step(6);
    EXPECT_EQ(tweens.CountOf(node), 3);
    EXPECT_EQ(tweens.KillTweensOf(node), 3);
    EXPECT_FALSE(a.IsActive() || b.IsActive() || nested.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_TRUE(seq.IsActive());  // goes on without its tween of `node`
    const Vec2 held = node->anchoredPosition;
    h.Step(60);
    EXPECT_EQ(node->anchoredPosition, held);
    EXPECT_EQ(other->anchoredPosition, (Vec2{0, 100}));
    EXPECT_EQ(seqValue, 1.f);
    EXPECT_EQ(tweens.CountOf(node), 0);
}

TEST_F(TweenTest, KillTweensOfWithCompletingLeavesTweensMadeByTheCallbacksAlone) {
    int followUps = 0;
    Tween follow;
    NodeTween::ScaleY(node, 1.3f, 0.5f).OnComplete([&] {
        ++followUps;
        follow = NodeTween::ScaleY(node, 1.f, 0.1f);  // the button shrinking back
    });
    h.Step(2);
    EXPECT_EQ(tweens.KillTweensOf(node, true), 1);
    EXPECT_EQ(node->localScale.y, 1.3f);
    EXPECT_EQ(followUps, 1);
    EXPECT_TRUE(follow.IsActive());
    h.Step(6);
    EXPECT_EQ(node->localScale.y, 1.f);
}

TEST_F(TweenTest, CallbacksMayKillTweensIncludingTheirOwn) {
    Tween second = FloatTween(5, 1);
    Tween first;
    first = NodeTween::ScaleX(node, 2, 0.1f)
                .OnUpdate([&] {
                    if (node->localScale.x > 1.5f) first.Kill(true);  // completes from its own update
                })
                .OnComplete([&] {
                    first.Kill();  // already stale inside its own completion
                    second.Kill();
                });
    h.Step(10);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(node->localScale.x, 2.f);
}

TEST_F(TweenTest, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    Tween old = FloatTween(1, 0.1f);
    h.Step(8);  // completed, and its slot released at the next pass
    EXPECT_FALSE(old.IsActive());
    std::vector<Tween> fresh;
    for (int i = 0; i < 300; ++i) fresh.push_back(NodeTween::Rotate(node, 10, 1));
    old.Kill();
    old.Pause();
    for (const Tween& t : fresh) {
        EXPECT_TRUE(t.IsRunning());
        EXPECT_FALSE(t == old);
    }
    EXPECT_EQ(tweens.activeCount(), 300);
    EXPECT_EQ(tweens.KillAll(), 300);
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, FinishedTweensGiveTheirSlotsBackToThePool) {
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 50; ++i) NodeTween::Rotate(node, 10, 0.05f);
        Sequence seq = Sequence::Create(node);
        seq.Append(NodeTween::ScaleX(node, 2, 0.05f)).Join(NodeTween::ScaleY(node, 2, 0.05f));
        h.Step(4);
    }
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_LE(tweens.poolSize(), 53u * 2);  // at most two rounds' worth waiting to be released
}

TEST(TweenHandle, AHandleFromAnEarlierEngineReadsInactive) {
    Tween kept;
    {
        engine::test::Harness first;
        float v = 0;
        kept = Tween::To(
            nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.f, 10.f);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());  // no engine at all
    engine::test::Harness second;
    float w = 0;
    Tween now = Tween::To(
        nullptr, [&] { return w; }, [&](float x) { w = x; }, 1.f, 10.f);
    EXPECT_TRUE(now.IsActive());
    EXPECT_FALSE(kept.IsActive());  // same slot and generation, other manager
    kept.Kill();
    EXPECT_TRUE(now.IsActive());
}

TEST(TweenHandle, AnEmptyHandleDoesNothing) {
    engine::test::Harness h;
    Tween none;
    none.SetEase(Ease::InQuad).SetDelay(1).OnComplete([] { FAIL(); });
    none.Kill(true);
    none.Pause();
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsRunning());
    EXPECT_EQ(none.Duration(), 0.f);
    EXPECT_FALSE(NodeTween::Move(nullptr, {1, 1}, 1).IsActive());
    EXPECT_TRUE(h.log().Contains("no node given", engine::LogLevel::Error));
}

}  // namespace
}  // namespace tweentest
