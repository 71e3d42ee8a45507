// Sequences: where Append, Join, Insert and intervals put things on the timeline, start values
// read when each tween starts, callbacks fired once in timeline order, nesting, and kills.
#include <vector>

#include "tests/support/TweenFixture.h"

namespace tweentest {
namespace {

using engine::Ease;
using engine::NodeTween;
using engine::Sequence;
using engine::Tween;
using engine::Vec2;

// Builds sequences, steps them in 1/60 s frames and compares what happened with the planned
// timeline. Recorded makes a linear tween to 1 that notes the frame it completes in, so a tween
// ending at 0.3 s should report frame 18. It moves a float passed in by the test or a slot of
// scratch. The tests cover placement, start values, callback order, refused additions, nesting and
// both kinds of kill, and end with a combined scale and path effect.
class SequenceTest : public TweenTest {
protected:
    // A linear float tween of its own value that records the frame it completes in.
    Tween Recorded(float duration, std::int64_t& completedAt, float* target = nullptr) {
        // The lambdas hold this pointer for the tween's whole life, so the float must neither move
        // nor go away before the tween ends.
        float* v = target ? target : &scratch.emplace_back(0.f);
        return Tween::To(
                   node, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this, &completedAt] { completedAt = frame(); });
    }
    std::vector<float> scratch = std::vector<float>();
    // Growing past the reserved 64 slots would move the floats and leave earlier tweens with
    // dangling pointers.
    SequenceTest() { scratch.reserve(64); }
};

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceTweensOnTheTimeline) {
    std::int64_t a = -1, b = -1, c = -1, d = -1, callback = -1, whole = -1;
    Sequence seq = Sequence::Create();
    seq.Append(Recorded(0.2f, a))                      // 0.0 - 0.2
        .Append(Recorded(0.3f, b))                     // 0.2 - 0.5
        .Join(Recorded(0.1f, c))                       // 0.2 - 0.3
        .Insert(0.05f, Recorded(0.1f, d))              // 0.05 - 0.15
        .AppendInterval(0.1f)                          // 0.5 - 0.6
        .AppendCallback([&] { callback = frame(); });  // 0.6
    seq.OnComplete([&] { whole = frame(); });
    // 0.2 + 0.3 + 0.1: the joined and inserted tweens lie inside that span, and the callback takes
    // no time.
    EXPECT_NEAR(seq.Duration(), 0.6f, 1e-6);
    h.Step(40);
    // Inserted at 0.05 s for 0.1 s, so it ends at 0.15 s, or frame 9. It does not move the point
    // where the next interval is appended.
    EXPECT_EQ(d, 9);
    EXPECT_EQ(a, 12);
    // Join starts with the tween appended last, b at 0.2 s, so c ends at 0.3 s.
    EXPECT_EQ(c, 18);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(callback, 36);
    // The sequence completes in the same frame as the callback at its very end.
    EXPECT_EQ(whole, 36);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EachTweenStartsFromWhereThePreviousOneLeftTheProperty) {
    // The combo label: up to 1.5 in 0.2 s, back to 1 in 0.4 s.
    Sequence seq = Sequence::Create(node);
    seq.Append(NodeTween::Scale(node, 1.5f, 0.2f).SetEase(Ease::Linear))
        .Append(NodeTween::Scale(node, 1.f, 0.4f).SetEase(Ease::Linear));
    h.Step(12);
    EXPECT_EQ(node->localScale, (Vec2{1.5f, 1.5f}));
    h.Step(12);
    // A start value read while the sequence was being built would have been 1, and the scale would
    // stand still at 1 here.
    EXPECT_NEAR(node->localScale.x, 1.25f, 1e-4);  // half way down: the second tween began at 1.5
    h.Step(12);
    EXPECT_EQ(node->localScale, (Vec2{1.f, 1.f}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ANestedTweensDelayShiftsItOnTheTimeline) {
    std::int64_t a = -1;
    Sequence seq = Sequence::Create();
    seq.Append(Recorded(0.1f, a).SetDelay(0.1f));
    // The delay counts as timeline length: 0.1 + 0.1 s, so the tween ends in frame 12.
    EXPECT_NEAR(seq.Duration(), 0.2f, 1e-6);
    h.Step(12);
    EXPECT_EQ(a, 12);
}

TEST_F(SequenceTest, CallbacksFireOnceInTimelineOrderWhateverOrderTheyWereAdded) {
    std::vector<int> order;
    Sequence seq = Sequence::Create();
    // Inserting at 0.3 s stretches the sequence to there, so the appended callback lands at 0.3 s
    // as well. The two share a time and fire in the order they were added.
    seq.InsertCallback(0.3f, [&] { order.push_back(3); })
        .InsertCallback(0.1f, [&] { order.push_back(1); })
        .InsertCallback(0.f, [&] { order.push_back(0); })
        .AppendCallback([&] { order.push_back(4); });
    h.Step(30);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, NothingIsAddedOnceTheSequenceRuns) {
    std::int64_t a = -1, late = -1;
    Sequence seq = Sequence::Create();
    seq.Append(Recorded(0.5f, a));
    // After these frames the sequence is running and its timeline is closed.
    h.Step(2);
    Tween extra = Recorded(0.1f, late);
    seq.Append(extra);
    EXPECT_TRUE(h.log().Contains("once the sequence has started", engine::LogLevel::Error));
    EXPECT_NEAR(seq.Duration(), 0.5f, 1e-6);
    h.Step(10);
    // Made after frame 2 and 6 frames long; the refused Append leaves it an independent tween.
    EXPECT_EQ(late, 8);  // it ran on its own instead
}

TEST_F(SequenceTest, ATweenCannotJoinTwoSequencesOrItself) {
    std::int64_t a = -1;
    Sequence first = Sequence::Create(), second = Sequence::Create();
    Tween t = Recorded(0.1f, a);
    first.Append(t);
    second.Append(t);
    EXPECT_TRUE(h.log().Contains("already part of a sequence", engine::LogLevel::Error));
    first.Append(first);
    // The refused tween adds nothing to `second`, and appending `first` to itself does not
    // lengthen it.
    EXPECT_NEAR(second.Duration(), 0.f, 1e-6);
    EXPECT_NEAR(first.Duration(), 0.1f, 1e-6);
    Sequence outer = Sequence::Create();
    outer.Append(first);
    // `outer` already holds `first`, so this would close a circle through two sequences, not just
    // one.
    first.Append(outer);  // a loop would never end
    EXPECT_TRUE(h.log().Contains("cannot contain itself", engine::LogLevel::Error));
}

TEST_F(SequenceTest, SequencesNest) {
    std::int64_t a = -1, b = -1, inner = -1, outerEnd = -1;
    Sequence in = Sequence::Create();
    in.Append(Recorded(0.1f, a)).Append(Recorded(0.1f, b));
    in.OnComplete([&] { inner = frame(); });
    Sequence out = Sequence::Create();
    out.AppendInterval(0.1f).Append(in).OnComplete([&] { outerEnd = frame(); });
    h.Step(20);
    // The interval shifts the inner sequence by 0.1 s, so its first tween ends at 0.2 s and its
    // second at 0.3 s.
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 18);
    EXPECT_EQ(inner, 18);
    // Nothing follows the inner sequence, so both complete in the same frame.
    EXPECT_EQ(outerEnd, 18);
}

TEST_F(SequenceTest, KillingASequenceStopsItsTweensAndCompletingRunsThemToTheEnd) {
    float x = 0, y = 0;
    std::int64_t ax = -1, ay = -1;
    int callbacks = 0, completions = 0;
    Sequence seq = Sequence::Create();
    Tween tx = Recorded(0.2f, ax, &x), ty = Recorded(0.2f, ay, &y);
    seq.Append(tx).Append(ty).AppendCallback([&] { ++callbacks; }).OnComplete([&] { ++completions; });
    h.Step(6);
    seq.Kill();
    EXPECT_FALSE(tx.IsActive());
    EXPECT_FALSE(ty.IsActive());
    h.Step(30);
    // Stopped after 6 of 12 linear frames. The second tween had not begun, so y is still 0.
    EXPECT_NEAR(x, 0.5f, 1e-4);
    EXPECT_EQ(y, 0.f);
    // Both are still -1: a plain kill completes neither tween.
    EXPECT_EQ(ax + ay, -2);
    EXPECT_EQ(callbacks + completions, 0);

    // The counters are still 0 from the first half, so the values of 1 below belong to the second
    // sequence alone.
    x = y = 0;
    Sequence again = Sequence::Create();
    again.Append(Recorded(0.2f, ax, &x)).Append(Recorded(0.2f, ay, &y)).AppendCallback([&] { ++callbacks; });
    again.OnComplete([&] { ++completions; });
    h.Step(6);
    // Everything left runs inside this call: the rest of the first tween, the second one that had
    // not begun, the callback and then OnComplete. No frame is stepped before the checks.
    again.Kill(true);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 1.f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(completions, 1);
    // Frames after the kill must not fire anything a second time.
    h.Step(30);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, FlyingIconGrowsFromNothingAndLandsOnItsLastPoint) {
    // One icon of the flying-item effect: two tweens starting at 0.04 s in a linear sequence.
    node->anchoredPosition = {0, 0};
    // Already the end value, so without From the scale tween would run from 1 to 1 and show
    // nothing.
    node->localScale = {1, 1};
    bool landed = false;
    Sequence seq = Sequence::Create(node);
    seq.Insert(0.04f, NodeTween::Scale(node, 1.f, 0.2f).From(Vec2{0, 0}))
        .Insert(0.04f, NodeTween::Path(node, {{0, 0}, {-30, 0}, {100, 200}, {120, 400}}, 1.f).SetEase(Ease::InQuad))
        .OnComplete([&] { landed = true; });
    EXPECT_EQ(node->localScale, (Vec2{0, 0}));  // From shows the start at once
    // 2 frames are 0.033 s, just short of 0.04 s.
    h.Step(2);
    EXPECT_EQ(node->localScale, (Vec2{0, 0}));  // not started yet
    h.Step(60);                                 // 0.04 s + 1 s ends in frame 63
    EXPECT_FALSE(landed);
    h.Step();
    EXPECT_TRUE(landed);
    EXPECT_NEAR(node->position().x, 120, 1e-3);
    EXPECT_NEAR(node->position().y, 400, 1e-3);
    EXPECT_EQ(node->localScale, (Vec2{1, 1}));
}

}  // namespace
}  // namespace tweentest
