// The keys' focus: the navigation rule on bare centres, then the navigator on real controls
// (what it finds, what Enter does, what keeps the focus when controls go or are covered).
#include "engine/ui/FocusNavigator.h"

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

using Dir = FocusNavigator::Direction;

// A board's worth of tiles (100 wide): a 3 x 2 grid on the lower layer (100 apart), one tile of the layer
// above it straddling the grid's first two columns, and a lone spot far down the right.
//      0 (0,100)   1 (100,100)   2 (200,100)
//            6 (50,60)
//      3 (0,0)     4 (100,0)     5 (200,0)
//                                      7 (260,-300)
const std::vector<Vec2> kSpots = {{0, 100}, {100, 100}, {200, 100}, {0, 0}, {100, 0}, {200, 0}, {50, 60}, {260, -300}};

// Spots as the rule takes them: rectangles of `size` round them (the board's tiles are 100).
std::vector<Rect> Points(const std::vector<Vec2>& spots, float size = 0) {
    std::vector<Rect> rects;
    for (Vec2 p : spots) rects.push_back({p.x - size / 2, p.y - size / 2, size, size});
    return rects;
}

TEST(FocusRule, MovesToTheNearestChoiceAheadAcrossLayersAndReadsOnAtTheRowEnds) {
    std::vector<int> order;
    FocusNavigator::ReadingOrder(kSpots, order);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 6, 3, 4, 5, 7}));
    struct Case {
        int from;
        Dir dir;
        int to;
    } cases[] = {
        {0, Dir::Right, 6},                      // the upper-layer tile is nearer than the next cell of the row
        {6, Dir::Right, 1}, {1, Dir::Right, 2},  // straight on beats the cell diagonally below
        {2, Dir::Right, 6},                      // the row's end (7 is far more aside than ahead): on in reading order
        {0, Dir::Left, 7},                       // the first one: back round to the last
        {0, Dir::Down, 6},  {6, Dir::Down, 3},   // a tie (3 and 4 alike) goes to the first one listed
        {6, Dir::Up, 0},    {4, Dir::Down, 7},   // far, but the only one below
        {7, Dir::Down, -1},                      // nothing below: up and down do not wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(FocusNavigator::Step(Points(kSpots, 100), order, c.from, c.dir), c.to)
            << "from " << c.from << " dir " << static_cast<int>(c.dir);
}

TEST(FocusRule, ReadingOrderTakesCentresOfNearlyOneHeightAsOneRow) {
    // Buttons of one row a few pixels apart in height, as a layout leaves them.
    const std::vector<Vec2> spots = {{300, 10}, {-300, 0}, {0, -5}, {0, -200}};
    std::vector<int> order;
    FocusNavigator::ReadingOrder(spots, order);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(FocusNavigator::Step(Points(spots), order, 0, Dir::Left), 2);
    EXPECT_EQ(FocusNavigator::Step(Points({{0, 0}}), {0}, 0, Dir::Right), -1);  // one choice: nowhere to go
}

TEST(FocusRule, AWideButtonStraightBelowIsStraightBelow) {
    // The menu: a small arrow button right of the level line, a wide Play button below it and
    // a narrower Levels button further down. Down from the arrow is Play, though Play's centre
    // lies far to the left.
    const std::vector<Rect> menu = {{380, 640, 110, 90}, {-140, 500, 560, 150}, {-110, 320, 500, 130}};
    std::vector<Vec2> centres;
    for (const Rect& r : menu) centres.push_back(r.Center());
    std::vector<int> order;
    FocusNavigator::ReadingOrder(centres, order);
    EXPECT_EQ(FocusNavigator::Step(menu, order, 0, Dir::Down), 1);
    EXPECT_EQ(FocusNavigator::Step(menu, order, 1, Dir::Down), 2);
    EXPECT_EQ(FocusNavigator::Step(menu, order, 1, Dir::Up), 0);
}

// The navigator asks where a click at every control's centre lands in one walk: the answers
// are the single raycasts', through overlaps, a rotated card, a clip and a group that lets
// raycasts through, and out at the sides of a landscape window, past the design box (the play
// screen's side panel was never a choice there).
TEST(FocusRaycastEach, AnswersAsOneRaycastAPointWould) {
    Harness h;
    h.camera().SetScreenSize(1920, 1080);
    h.BuildScene("T", [&](Scene& s) {
        AddImage(s.root(), "Side", {900, 0}, {200, 200});
        AddImage(s.root(), "Under", {0, 0}, {600, 600});
        AddImage(s.root(), "Over", {150, 150}, {300, 300});
        AddImage(s.root(), "Turned", {-200, -200}, {200, 100})->node()->localRotation = 45;
        Node* view = AddRect(s.root(), "View", {0, -500}, {200, 200});
        view->AddComponent<RectMask2D>();
        AddImage(view, "Clipped", {0, 0}, {600, 100});  // wider than its clip
        Node* ghost = AddRect(s.root(), "Ghost", {-150, 150}, {200, 200});
        ghost->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        AddImage(ghost, "Seen", {0, 0}, {200, 200});
    });
    h.Step();
    std::vector<Vec2> points;
    for (float y = -700; y <= 400; y += 50)
        for (float x = -1000; x <= 1000; x += 50) points.push_back({x, y});
    std::vector<Graphic*> tops;
    UiRenderer::RaycastEach(h.engine(), points, tops);
    ASSERT_EQ(tops.size(), points.size());
    int hits = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(tops[i], UiRenderer::Raycast(h.engine(), points[i])) << points[i].x << ", " << points[i].y;
        hits += tops[i] != nullptr;
    }
    EXPECT_GT(hits, 100);
    EXPECT_NE(UiRenderer::Raycast(h.engine(), {900, 0}), nullptr) << "the side lies in the window";
}

// A list longer than its view (the chapter's levels): the arrows scroll the next one into view.
TEST(FocusScroll, TheArrowsScrollAListToTheControlTheyGoTo) {
    int clicks = 0;
    Harness h;
    Node* content = nullptr;
    std::vector<Button*> rows;
    h.BuildScene("T", [&](Scene& s) {
        Image* vp = AddImage(s.root(), "Levels", {0, 0}, {400, 400});
        vp->node()->AddComponent<RectMask2D>();
        content = AddRect(vp->node(), "Content", {0, 0}, {400, 1000});
        content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1};
        for (int i = 0; i < 5; ++i) {
            Button* b = AddButton(content, "Row" + std::to_string(i), {0, -100.f - 200 * i}, {300, 150}, &clicks);
            b->node()->anchorMin = b->node()->anchorMax = {0.5f, 1};
            rows.push_back(b);
        }
        auto* view = vp->node()->AddComponent<ScrollView>();
        view->content = content;
        view->inertia = false;
    });
    h.Step();
    FocusNavigator& focus = h.ui().focus();
    h.TapKey(Key::DownArrow);
    ASSERT_EQ(focus.focused(), rows[0]->node());
    for (int i = 1; i < 5; ++i) {
        h.TapKey(Key::DownArrow);
        ASSERT_EQ(focus.focused(), rows[static_cast<size_t>(i)]->node()) << i;
    }
    EXPECT_NEAR(content->anchoredPosition.y, 575, 1);  // the least that shows the last row whole
    h.TapKey(Key::Return);
    EXPECT_EQ(clicks, 1);
    for (int i = 0; i < 4; ++i) h.TapKey(Key::UpArrow);
    EXPECT_EQ(focus.focused(), rows[0]->node());
    EXPECT_NEAR(content->anchoredPosition.y, 25, 1);  // the first row whole again
}

class FocusNavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.BuildScene("T", [&](Scene& s) {
            left = AddButton(s.root(), "Left", {-200, 0}, {150, 150}, &leftClicks);
            right = AddButton(s.root(), "Right", {200, 0}, {150, 150}, &rightClicks);
            below = AddButton(s.root(), "Below", {0, -400}, {150, 150}, &belowClicks);
            // A popup: a full-screen backdrop (it takes every tap) with one button.
            popup = s.root()->AddChild("Popup");
            popup->StretchToParent();
            AddImage(popup, "Backdrop", {0, 0}, {0, 0}, Color::Rgba8(0, 0, 0, 128))->node()->StretchToParent();
            AddButton(popup, "Ok", {0, 300}, {200, 100}, &okClicks);
            popup->SetActive(false);
        });
    }
    FocusNavigator& focus() { return h.ui().focus(); }
    std::string Focused() { return focus().focused() ? focus().focused()->name() : "(none)"; }

    Harness h;
    Button *left = nullptr, *right = nullptr, *below = nullptr;
    Node* popup = nullptr;
    int leftClicks = 0, rightClicks = 0, belowClicks = 0, okClicks = 0;
};

TEST_F(FocusNavigatorTest, TheFirstKeyShowsTheFocusArrowsMoveItAndEnterClicks) {
    EXPECT_FALSE(focus().showing());
    h.TapKey(Key::RightArrow);  // shows where the focus is; no move yet
    EXPECT_TRUE(focus().showing());
    EXPECT_EQ(Focused(), "Left");
    h.TapKey(Key::RightArrow);
    EXPECT_EQ(Focused(), "Right");
    h.TapKey(Key::Return);
    EXPECT_EQ(rightClicks, 1);
    h.TapKey(Key::DownArrow);
    h.TapKey(Key::Space);
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(leftClicks, 0);
    // The pointer hides the ring; the focus stays where it was for the next key.
    h.PointerMove({0, 600});
    h.Step();
    EXPECT_FALSE(focus().showing());
    h.TapKey(Key::Return);  // only shows it again
    EXPECT_EQ(belowClicks, 1);
    EXPECT_TRUE(focus().showing());
    EXPECT_EQ(Focused(), "Below");
}

TEST_F(FocusNavigatorTest, AHeldArrowRepeatsByTheClock) {
    h.TapKey(Key::LeftArrow);
    h.PressKey(Key::DownArrow);  // Left -> Below at once
    h.Step();
    EXPECT_EQ(Focused(), "Below");
    h.PressKey(Key::RightArrow);  // the new arrow wins over the held one
    h.Step();
    EXPECT_EQ(Focused(), "Left") << "nothing right of Below: on in reading order, round to the first";
    h.ReleaseKey(Key::DownArrow);
    h.Advance(FocusNavigator::kRepeatDelay / 2);
    EXPECT_EQ(Focused(), "Left") << "no repeat before the delay";
    h.Advance(FocusNavigator::kRepeatDelay / 2 + FocusNavigator::kRepeatInterval / 2);  // one repeat
    EXPECT_EQ(Focused(), "Right");
    h.ReleaseKey(Key::RightArrow);
    h.Advance(1);
    EXPECT_EQ(Focused(), "Right");
}

TEST_F(FocusNavigatorTest, APopupTakesTheFocusAndGivesItBack) {
    h.TapKey(Key::RightArrow);
    h.TapKey(Key::RightArrow);
    ASSERT_EQ(Focused(), "Right");
    popup->SetActive(true);
    h.Advance(0.12);  // the focused control's reach is looked at every tenth of a second
    EXPECT_EQ(Focused(), "Ok");
    h.TapKey(Key::LeftArrow);  // nothing behind the backdrop can be reached
    EXPECT_EQ(Focused(), "Ok");
    h.TapKey(Key::Return);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(rightClicks, 0);
    popup->SetActive(false);
    h.Step();  // its button went: at once
    EXPECT_EQ(Focused(), "Right");
}

TEST_F(FocusNavigatorTest, AControlThatGoesHandsTheFocusToTheNearestAndANewOneIsFoundLater) {
    h.TapKey(Key::DownArrow);
    h.TapKey(Key::DownArrow);
    ASSERT_EQ(Focused(), "Below");
    below->SetInteractable(false);  // a shuffled tile, hidden for a moment
    h.Step();
    EXPECT_EQ(Focused(), "Left");  // both are as near: the first read
    below->SetInteractable(true);
    h.Advance(0.2);
    EXPECT_EQ(Focused(), "Below") << "the focus follows its place while adrift";
    below->SetInteractable(false);  // a picked tile, for good
    h.Step();
    EXPECT_EQ(Focused(), "Left");
    h.TapKey(Key::RightArrow);  // the player takes the focus: no more drifting
    below->SetInteractable(true);
    h.Advance(0.2);
    EXPECT_EQ(Focused(), "Right");
    h.TapKey(Key::LeftArrow);
    ASSERT_EQ(Focused(), "Left");
    left->node()->SetActive(false);
    right->node()->SetActive(false);
    below->SetInteractable(false);
    h.Step();  // nothing to choose (a shuffle): the ring waits
    EXPECT_FALSE(focus().showing());
    right->node()->SetActive(true);
    h.Advance(0.2);
    EXPECT_TRUE(focus().showing());
    EXPECT_EQ(Focused(), "Right");
}

TEST_F(FocusNavigatorTest, AShortcutClicksItsButtonOnlyWhenAClickCouldReachIt) {
    below->node()->AddComponent<KeyShortcut>()->key = Key::U;
    h.TapKey(Key::U);
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(Focused(), "Left");  // the focus stays where it was
    popup->SetActive(true);
    h.Step();
    h.TapKey(Key::U);
    EXPECT_EQ(belowClicks, 1);
    below->SetInteractable(false);
    popup->SetActive(false);
    h.TapKey(Key::U);
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(FocusNavigatorTest, TheRingIsDrawnAroundTheFocusedControlOnly) {
    h.TapKey(Key::RightArrow);
    const Picture shot = h.RenderToPicture(540, 960);  // half the design size, y-up rows
    auto at = [&](Vec2 design) {
        return shot.GetPixel(static_cast<int>(270 + design.x / 2), static_cast<int>(480 + design.y / 2));
    };
    // Left sits at design (-200, 0), 150 wide: its ring lies a few pixels outside its edge.
    const Rgba8 ringLeft = at({-200 - 75 - FocusNavigator::kRingGap - 8, 0});
    EXPECT_GT(ringLeft.b, 180);  // the blue band
    EXPECT_LT(ringLeft.r, 100);
    const Rgba8 besideRight = at({200 - 75 - FocusNavigator::kRingGap - 8, 0});
    EXPECT_LT(besideRight.r, 50);  // the black clear colour: no ring there
}

}  // namespace
}  // namespace engine::test
