// Hit testing and pointer event routing: the top-most raycast target wins, handlers are found on
// ancestors, blockers and groups stop events, disabled buttons ignore clicks, drags cancel clicks.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// Records every pointer event that reaches its node.
class EventLog : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // The callbacks append one word and a space each, so the order of events can be compared as a
    // single string. The trailing space is part of what the tests expect.
    std::string events;
    void OnPointerEnter(PointerEventData&) override { events += "enter "; }
    void OnPointerExit(PointerEventData&) override { events += "exit "; }
    void OnPointerDown(PointerEventData&) override { events += "down "; }
    void OnPointerUp(PointerEventData&) override { events += "up "; }
    void OnPointerClick(PointerEventData&) override { events += "click "; }
    void OnBeginDrag(PointerEventData&) override { events += "begin "; }
    void OnDrag(PointerEventData&) override { events += "drag "; }
    void OnEndDrag(PointerEventData&) override { events += "end "; }
};

TEST(EventRouting, TopMostTargetWinsAndLaterSiblingsAreOnTop) {
    Harness h;
    int under = 0, over = 0;
    Button* a = nullptr;
    Button* b = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        a = AddButton(s.root(), "Under", {0, 0}, {400, 400}, &under);
        b = AddButton(s.root(), "Over", {100, 0}, {200, 200}, &over);
    });
    // Both buttons cover this point: Under spans x -200 to 200 and Over spans 0 to 200. Only the
    // upper one may count the tap, as it does not fall through to the one below.
    h.Tap(Vec2{100, 0});
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
    h.Tap(Vec2{-150, 0});  // only the lower button is there
    EXPECT_EQ(under, 1);
    // Reordering the siblings changes who is on top.
    b->node()->SetAsFirstSibling();
    // The same point as the first tap, but Over now comes first among the siblings and so lies
    // beneath Under.
    h.Tap(Vec2{100, 0});
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 1);
    (void)a;
}

TEST(EventRouting, EventsReachTheFirstAncestorWithAHandler) {
    Harness h;
    EventLog* log = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Node* card = AddRect(s.root(), "Card", {0, 0}, {300, 300});
        log = card->AddComponent<EventLog>();
        AddImage(card, "Label", {0, 0}, {100, 100});  // the hit target has no handler of its own
    });
    h.Tap(Vec2{0, 0});
    // An exact match: it fixes the order, with the click after the release, and shows that each
    // event arrives once.
    EXPECT_EQ(log->events, "enter down up click ");
    // A place still on the canvas but outside both the label and the card, so the pointer leaves
    // without a new press.
    h.PointerMove({500, 900});
    h.Step();
    EXPECT_EQ(log->events, "enter down up click exit ");
}

TEST(EventRouting, FullScreenBlockerStopsEverythingBehindIt) {
    Harness h;
    int clicks = 0;
    Image* blocker = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        AddButton(s.root(), "Button", {0, 0}, {200, 200}, &clicks);
        // The size of zero does not matter, as StretchToParent makes the image cover the whole
        // root. Its clear colour has no say in hit testing; raycastTarget decides that.
        blocker = AddImage(s.root(), "Blocker", {0, 0}, {0, 0}, Color::Clear());
        blocker->node()->StretchToParent();
    });
    h.Tap(Vec2{0, 0});
    EXPECT_EQ(clicks, 0) << "a transparent blocker still takes the tap";
    blocker->node()->SetActive(false);
    h.Tap(Vec2{0, 0});
    EXPECT_EQ(clicks, 1);
    blocker->node()->SetActive(true);
    blocker->raycastTarget = false;  // decoration only: lets taps through
    h.Tap(Vec2{0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST(EventRouting, PersistentObjectsAreAboveTheScene) {
    Harness h;
    int sceneClicks = 0, persistentClicks = 0;
    h.BuildScene("T", [&](Scene& s) {
        AddButton(s.root(), "SceneButton", {0, 0}, {200, 200}, &sceneClicks);
        Button* top = AddButton(s.root(), "PopupButton", {0, 0}, {200, 200}, &persistentClicks);
        // Puts the popup beneath SceneButton by sibling order, so it can win the tap only by being
        // persistent.
        top->node()->SetAsFirstSibling();
        h.engine().DontDestroyOnLoad(top->node());
    });
    h.Tap(Vec2{0, 0});
    EXPECT_EQ(persistentClicks, 1);
    EXPECT_EQ(sceneClicks, 0);
}

// One way to make a button deaf to clicks. The lambdas are stored as a plain function pointer and
// so cannot capture; they get both the button and its parent's group and use the one they need.
struct DisabledCase {
    const char* name;
    void (*disable)(Button* b, CanvasGroup* g);
};

class DisabledButton : public ::testing::TestWithParam<DisabledCase> {};

TEST_P(DisabledButton, IgnoresClicks) {
    Harness h;
    int clicks = 0;
    Button* b = nullptr;
    CanvasGroup* g = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Node* panel = AddRect(s.root(), "Panel", {0, 0}, {600, 600});
        g = panel->AddComponent<CanvasGroup>();
        b = AddButton(panel, "Button", {0, 0}, {200, 200}, &clicks);
    });
    // Applied after the scene is built, so the change has to take effect on a live button.
    GetParam().disable(b, g);
    h.Tap(Vec2{0, 0});
    EXPECT_EQ(clicks, 0);
}

// Three cases act on the button or its node, two on the CanvasGroup of the parent panel, which the
// button must obey too. The case name becomes the end of the test name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, DisabledButton,
    ::testing::Values(DisabledCase{"NotInteractable", [](Button* b, CanvasGroup*) { b->SetInteractable(false); }},
                      DisabledCase{"ComponentDisabled", [](Button* b, CanvasGroup*) { b->SetEnabled(false); }},
                      DisabledCase{"GroupNotInteractable", [](Button*, CanvasGroup* g) { g->interactable = false; }},
                      DisabledCase{"GroupBlocksNoRaycasts", [](Button*, CanvasGroup* g) { g->blocksRaycasts = false; }},
                      DisabledCase{"NodeInactive", [](Button* b, CanvasGroup*) { b->node()->SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventRouting, ReleaseOutsideOrAfterADragIsNoClick) {
    Harness h;
    EventLog* log = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        log = AddImage(s.root(), "Target", {0, 0}, {300, 300})->node()->AddComponent<EventLog>();
    });
    h.PointerDown({0, 0});
    h.Step();
    // The target reaches only to 150 on both axes, so the press starts on it and the release falls
    // outside.
    h.PointerUp({400, 400});
    h.Step();
    EXPECT_EQ(log->events.find("click"), std::string::npos) << log->events;

    log->events.clear();
    // Both ends lie inside the target, so here it is the drag itself that cancels the click, not
    // leaving the rect.
    h.Drag({-100, 0}, {100, 0}, 4);
    EXPECT_EQ(log->events.find("click"), std::string::npos) << log->events;
    // The pair is searched as one string: the first drag event must follow the begin event with
    // nothing between them.
    EXPECT_NE(log->events.find("begin drag "), std::string::npos) << log->events;
    EXPECT_NE(log->events.find("end "), std::string::npos) << log->events;
    // A tiny wobble below the drag threshold is still a click.
    log->events.clear();
    h.Drag({0, 0}, {3, 2}, 2);
    EXPECT_NE(log->events.find("click"), std::string::npos) << log->events;
}

TEST(EventRouting, MaskClipsHitsOutsideItsRect) {
    Harness h;
    int clicks = 0;
    h.BuildScene("T", [&](Scene& s) {
        Node* view = AddRect(s.root(), "View", {0, 0}, {200, 200});
        view->AddComponent<RectMask2D>();
        AddButton(view, "Wide", {0, 0}, {800, 100}, &clicks);
    });
    // The button spans x -400 to 400, but the mask lets hits through only from -100 to 100. So 300
    // misses and 50 counts.
    h.Tap(Vec2{300, 0});  // on the button, outside the view
    EXPECT_EQ(clicks, 0);
    h.Tap(Vec2{50, 0});
    EXPECT_EQ(clicks, 1);
}

TEST(EventRouting, ScaledAndRotatedTargetsAreHitWhereTheyAreDrawn) {
    Harness h;
    int clicks = 0;
    Button* b = nullptr;
    h.BuildScene("T", [&](Scene& s) { b = AddButton(s.root(), "B", {0, 0}, {100, 100}, &clicks); });
    b->node()->localScale = {3, 3};
    // Scaled by 3, the button reaches from -150 to 150. Unscaled it would end at 50 and the tap
    // would miss.
    h.Tap(Vec2{140, 0});
    EXPECT_EQ(clicks, 1);
    b->node()->localScale = {1, 1};
    b->node()->sizeDelta = {400, 40};
    // The 400 x 40 rect now covers x -20 to 20 and y -200 to 200. The tap at (0, 150) hits; the
    // one at (150, 0) would hit only if the rotation were ignored.
    b->node()->localRotation = 90;  // now tall and thin
    h.Tap(Vec2{0, 150});
    EXPECT_EQ(clicks, 2);
    h.Tap(Vec2{150, 0});
    EXPECT_EQ(clicks, 2);
}

TEST(EventRouting, InputStateSeesDownHeldAndUpFrames) {
    Harness h;
    h.BuildScene("T", [](Scene&) {});
    h.PointerDown({10, 20});
    h.Step();
    // Input describes the latest frame: the down flag lasts for the one frame that took the press,
    // while GetMouseButton stays true until the release is processed.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    // The position comes back in the same canvas units that PointerDown was given.
    EXPECT_NEAR(Input::mousePosition().x, 10, 1e-3);
    EXPECT_NEAR(Input::mousePosition().y, 20, 1e-3);
    h.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    h.PointerUp({10, 20});
    h.Step();
    // In the frame of the release the up flag is set and the button no longer counts as held.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    h.PressKey(Key::Escape);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
    h.ReleaseKey(Key::Escape);
    h.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    // Down and up inside one frame are both seen.
    h.PressKey(Key::Space);
    h.ReleaseKey(Key::Space);
    // A single Step takes in both the press and the release. If only the final key state were
    // kept, this short tap would be lost.
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

TEST(EventRouting, HandlerDestroyingItsNodeMidEventIsSafe) {
    Harness h;
    Button* b = nullptr;
    int clicks = 0;
    h.BuildScene("T", [&](Scene& s) {
        b = AddButton(s.root(), "B", {0, 0}, {100, 100}, &clicks);
        // Runs during the click, after AddButton has set up its counter. The node is captured by
        // value, so the listener does not need to read b. After the tap b is dangling, and the
        // checks go through the scene root and the counter instead.
        b->onClick.AddListener([&h, n = b->node()] { h.engine().Destroy(n); });
    });
    h.Tap(Vec2{0, 0});
    h.Step();
    // Checked after one more Step, which gives the destruction a frame to complete.
    EXPECT_EQ(h.engine().activeScene()->root()->childCount(), 0);
    EXPECT_EQ(clicks, 1);
    h.Tap(Vec2{0, 0});  // nothing there any more
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test
