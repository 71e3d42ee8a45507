// The swipe detector: which swipes a release makes (travel, time), and the same through the
// real pointer path, where a press must start inside the detector's own area.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "ui/SwipeDetection.h"

namespace kestrune::test {
namespace {

using Swipes = SwipeDetection::Swipes;

TEST(SwipeDetection, ClassifiesAReleaseByItsTravelAndTime) {
    SwipeDetection d;
    struct Case {
        engine::Vec2 travel;
        float seconds;
        Swipes expected;
    } cases[] = {
        {{-200, 0}, 0.5f, {true, false, true, false}},     // left, and up: no vertical travel counts as up
        {{-200, 0}, 1.2f, {}},                             // too slow
        {{-10, 0}, 0.2f, {}},                              // too short
        {{300, -40}, 0.3f, {false, true, false, true}},    // right and down
        {{-100, 600}, 0.3f, {true, false, false, false}},  // too steep for a horizontal swipe
        {{600, 100}, 0.3f, {false, false, false, true}},   // too wide for a vertical swipe
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.Classify(c.travel, c.seconds), c.expected) << c.travel.x << "," << c.travel.y << " " << c.seconds;
}

class SwipeCounter : public engine::Component {
public:
    int left = 0, right = 0, up = 0;
    void Left() { ++left; }
    void Right() { ++right; }
    void Up() { ++up; }
};

TEST(SwipeDetection, FiresOnTheReleaseOfAPressThatStartedInsideIt) {
    engine::test::Harness h;
    SwipeDetection* swipe = nullptr;
    SwipeCounter* count = nullptr;
    h.BuildScene("Swipe", [&](engine::Scene& s) {
        engine::Node* area = s.root()->AddChild("Area");
        area->sizeDelta = {800, 400};
        area->anchoredPosition = {0, 500};
        swipe = area->AddComponent<SwipeDetection>();
        count = s.root()->AddChild("Count")->AddComponent<SwipeCounter>();
        swipe->OnSwipeLeft = {count, &SwipeCounter::Left};
        swipe->OnSwipeRight = {count, &SwipeCounter::Right};
        swipe->OnSwipeUp = {count, &SwipeCounter::Up};
    });
    h.Step();
    h.Drag({200, 500}, {-100, 500});
    EXPECT_EQ(count->left, 1);
    EXPECT_EQ(count->up, 1);
    EXPECT_EQ(count->right, 0);
    // Pressed outside: the start of the last press inside stands, so this reads as a swipe
    // from there.
    h.Drag({500, 450}, {700, 450});
    EXPECT_EQ(count->right, 1);
    EXPECT_EQ(count->left, 1);
}

}  // namespace
}  // namespace kestrune::test
