// Node shortcuts: each property in its own space ends exactly where it was sent, and leaves the
// other properties alone.
#include "tests/support/TweenFixture.h"

namespace tweentest {
namespace {

using engine::Node;
using engine::NodeTween;
using engine::Tween;
using engine::Vec2;

// Runs NodeTween shortcuts on real nodes of the fixture's scene and reads the nodes back
// afterwards. Each test starts a tween, steps the harness by the tween's length in 1/60 s frames,
// and compares the property with its target. Moving is tried through an offset and scaled parent,
// the single-property shortcuts run from a table of start and check functions, and the rect size
// is tried on a node stretched over its parent. The step counts are tied to the durations, so the
// two must change together.
TEST_F(TweenTest, MoveWorksInDesignSpaceUnderAMovedAndScaledParent) {
    node->anchoredPosition = {100, 0};
    node->localScale = {2, 2};
    Node* child = node->AddChild("Child");
    NodeTween::Move(child, {300, 50}, 0.4f);
    h.Step(24);
    EXPECT_NEAR(child->position().x, 300, 1e-3);
    EXPECT_NEAR(child->position().y, 50, 1e-3);
    EXPECT_NEAR(child->anchoredPosition.x, 100, 1e-3);  // (300 - 100) / 2
    EXPECT_NEAR(child->anchoredPosition.y, 25, 1e-3);
}

TEST_F(TweenTest, EachShortcutChangesOnlyItsProperty) {
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas in the table cannot capture; the node they work
        // on comes in as the argument.
        Tween (*start)(Node*);
        void (*check)(const Node*);
    };
    const Case cases[] = {
        {"MoveAnchored",
         [](Node* n) {
             return NodeTween::MoveAnchored(n, {5, -5}, 0.2f);
         },
         [](const Node* n) {
             EXPECT_EQ(n->anchoredPosition, (Vec2{5, -5}));
             EXPECT_EQ(n->localScale, (Vec2{1, 1}));
         }},
        {"MoveLocal",
         [](Node* n) {
             return NodeTween::MoveLocal(n, {7, 8}, 0.2f);
         },
         [](const Node* n) {
             EXPECT_NEAR(n->localPosition().x, 7, 1e-4);
             EXPECT_NEAR(n->localPosition().y, 8, 1e-4);
         }},
        {"Scale", [](Node* n) { return NodeTween::Scale(n, 1.5f, 0.2f); },
         [](const Node* n) {
             EXPECT_EQ(n->localScale, (Vec2{1.5f, 1.5f}));
         }},
        {"ScaleY", [](Node* n) { return NodeTween::ScaleY(n, 0.01f, 0.2f); },
         [](const Node* n) {
             EXPECT_EQ(n->localScale, (Vec2{1, 0.01f}));
         }},
        {"ScaleX", [](Node* n) { return NodeTween::ScaleX(n, 3.f, 0.2f); },
         [](const Node* n) {
             EXPECT_EQ(n->localScale, (Vec2{3, 1}));
         }},
        {"SizeDelta",
         [](Node* n) {
             return NodeTween::SizeDelta(n, {40, 60}, 0.2f);
         },
         [](const Node* n) {
             EXPECT_EQ(n->sizeDelta, (Vec2{40, 60}));
         }},
        {"SizeDeltaY", [](Node* n) { return NodeTween::SizeDeltaY(n, 500.f, 0.2f); },
         [](const Node* n) {
             // The 100 is the width a new child starts with, which a height-only tween must not
             // change.
             EXPECT_EQ(n->sizeDelta, (Vec2{100, 500}));
         }},
        {"Rotate", [](Node* n) { return NodeTween::Rotate(n, -90.f, 0.2f); },
         [](const Node* n) { EXPECT_EQ(n->localRotation, -90.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh child for each case: the checks expect untouched properties at their defaults,
        // such as a scale of 1.
        Node* n = node->AddChild(c.name);
        Tween t = c.start(n);
        // 0.2 s is 12 frames, so a new case needs a duration of 0.2 s or less.
        h.Step(12);
        EXPECT_FALSE(t.IsActive());
        c.check(n);
    }
}

TEST_F(TweenTest, SizeTweensTheRectSizeOfAStretchedNode) {
    Node* bar = node->AddChild("Bar");
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 1};
    bar->sizeDelta = {0, 0};  // fills its 100 x 100 parent
    NodeTween::Size(bar, {150, 80}, 0.2f);
    h.Step(12);
    EXPECT_EQ(bar->RectSize(), (Vec2{150, 80}));
    // The anchors span the parent, so sizeDelta is only the difference from its 100 x 100: 150 -
    // 100 and 80 - 100.
    EXPECT_EQ(bar->sizeDelta, (Vec2{50, -20}));
}

}  // namespace
}  // namespace tweentest
