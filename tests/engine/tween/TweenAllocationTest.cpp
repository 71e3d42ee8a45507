// Running tweens of every kind must not touch the heap from frame to frame, nor must the churn of
// a moving play frame (nodes made and destroyed, sequences, events, labels whose text changes).
// Counted by the allocation counter this program links.
#include <memory>
#include <string>

#include "engine/core/SmallBlocks.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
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

class Marker : public engine::Component {};

// What a tile flying to the bar does, every few frames, once the game has warmed up: a node with
// a child and components is made, handles to it are taken, a sequence moves it and then destroys
// it; a click event reaches its listeners; the score label's text changes and is laid out again.
TEST_F(TweenTest, TheChurnOfAMovingFrameAllocatesNothingOnceWarm) {
    if (!engine::SmallBlocks::pooled()) GTEST_SKIP() << "this build gives every node and component to the sanitizer";
    engine::UiEvent<> clicked;
    int clicks = 0;
    clicked.AddListener([&clicks] { ++clicks; });
    clicked.AddListener([&clicks] { clicks += 2; });
    auto* score = other->AddComponent<engine::Text>();
    int made = 0;
    auto frame = [&](int i) {
        if (i % 3 == 0) {
            engine::Node* flying = node->AddChild("Flying");
            flying->AddChild("Face")->AddComponent<Marker>();
            flying->AddComponent<Marker>();
            engine::Handle<engine::Node> handle(flying);
            engine::Handle<Marker> face(flying->children()[0]->GetComponent<Marker>());
            Sequence seq = Sequence::Create(flying);
            seq.Append(NodeTween::MoveAnchored(flying, {100, 50}, 0.1f))
                .Join(NodeTween::ScaleY(flying, 0.5f, 0.1f))
                .AppendCallback([this, flying] { h.engine().Destroy(flying); });
            made += handle && face ? 1 : 0;
        }
        clicked.Invoke();
        score->text = std::to_string(i * 10);
        (void)score->preferredWidth();
        h.Step();
    };
    for (int i = 0; i < 120; ++i) frame(i);
    const std::int64_t before = engine::test::AllocationCount();
    for (int i = 120; i < 360; ++i) frame(i);
    EXPECT_EQ(engine::test::AllocationCount() - before, 0);
    EXPECT_EQ(made, 120);
    EXPECT_EQ(clicks, 3 * 360);
    EXPECT_LE(node->childCount(), 3) << "the sequences destroy their nodes";
}

}  // namespace
}  // namespace tweentest
