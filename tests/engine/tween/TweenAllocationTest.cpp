// Running tweens of every kind must not touch the heap from frame to frame. Counted by the
// allocation counter this program links.
#include <memory>
#include <string>

#include "engine/testing/AllocationCounter.h"
#include "tests/support/TweenFixture.h"

namespace tweentest {
namespace {

using engine::Ease;
using engine::LoopType;
using engine::NodeTween;
using engine::Sequence;
using engine::Tween;

TEST_F(TweenTest, RunningTweensAllocateNothingFromFrameToFrame) {
    std::string shown;
    shown.reserve(64);
    std::vector<float> values(100, 0.f);
    for (int i = 0; i < 100; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        Tween::To(
            node, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.5f)
            .SetLoops(-1, LoopType::Yoyo);
        NodeTween::MoveAnchored(node->AddChild("N"), {100, 100}, 0.3f).SetLoops(-1);
    }
    NodeTween::Path(other, {{0, 0}, {100, 0}, {100, 100}}, 0.7f, engine::PathType::CatmullRom).SetLoops(-1);
    Tween::Text(
        other, [] { return std::string("9500/10000"); }, [&](const std::string& s) { shown.assign(s); }, "10200/10000",
        0.4f)
        .SetLoops(-1);
    Sequence seq = Sequence::Create(other);
    seq.Append(NodeTween::ScaleY(other, 2, 500)).Join(NodeTween::Rotate(other, 90, 300)).AppendCallback([] {});
    h.Step(3);  // start values read, paths built
    {
        // The counter counts (a program that did not link it would read 0 forever).
        const std::int64_t start = engine::test::AllocationCount();
        auto probe = std::make_unique<int>(1);
        ASSERT_GT(engine::test::AllocationCount(), start);
    }
    const std::int64_t before = engine::test::AllocationCount();
    h.Step(120);
    EXPECT_EQ(engine::test::AllocationCount() - before, 0);
    EXPECT_EQ(tweens.activeCount(), 205);
    EXPECT_FALSE(shown.empty());
}

}  // namespace
}  // namespace tweentest
