// The popup base: entrance and exit animations (parking, scales, alphas, durations), the input
// blocker around them, onClosed once, temporary hides, the back-key callbacks of shown and
// hidden popups, and popups disabled or destroyed mid-animation.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Ease.h"
#include "tests/ui/PopupTestScene.h"

namespace kestrune::test {
namespace {

using engine::Key;
using engine::Vec2;

// Each test gets a fresh scene with two hidden popups, the back-key object and the input blocker.
// Show and Hide change some state within the call and the rest over later frames, so the tests
// first check right after the call and then step the harness or call RunAnimation.
class Popup : public ::testing::Test {
protected:
    void SetUp() override {
        h.BuildScene("Menu", [&](engine::Scene& s) {
            AddServices(s);
            first = AddTestPopup(s.root(), "First");
            second = AddTestPopup(s.root(), "Second", {0, 200});
        });
        // One frame runs before the instances are read. A null instance ends the test here instead
        // of crashing in a later stackSize() or blocker check.
        h.Step();
        keys = PressBackKeyController::instance();
        blocker = BlockInteractionCanvasController::Instance();
        ASSERT_NE(keys, nullptr);
        ASSERT_NE(blocker, nullptr);
    }
    [[nodiscard]] int popupSounds() const {
        // The cast drops const only to reach the record of played sounds, which is read and not
        // changed. The whole record is counted, so a show followed by a hide gives 2.
        auto& played = const_cast<engine::test::Harness&>(h).audio().played;
        return static_cast<int>(std::count(played.begin(), played.end(), std::string("popup")));
    }
    [[nodiscard]] int stackSize() const { return keys->onKeyBackClicked().count(); }
    // Runs until the popup's animation is over, returning the seconds it took.
    double RunAnimation(TestPopup* p) {
        const double start = h.engine().time().time;
        // This is EXPECT because a gtest ASSERT needs a function returning void. An animation that
        // outlasts the bound of 120 fails the test, but the time spent so far is still returned.
        EXPECT_TRUE(h.StepUntil([p] { return !p->isAnimating(); }, 120));
        return h.engine().time().time - start;
    }

    engine::test::Harness h;
    PopupParts first, second;
    PressBackKeyController* keys = nullptr;
    BlockInteractionCanvasController* blocker = nullptr;
};

TEST_F(Popup, EntranceParksThePanelForAFrameThenScalesItIn) {
    int finished = 0;
    first.popup->Show([&finished] { ++finished; });
    EXPECT_EQ(popupSounds(), 1);
    EXPECT_TRUE(first.popup->node()->activeSelf());
    EXPECT_TRUE(blocker->IsShowing());
    // No frame has run yet, so these are values Show sets by itself: the panel is parked with only
    // its y scale reduced, and the backdrop is fully transparent. The panel's home is (30, -40),
    // which the next step must bring back.
    EXPECT_EQ(first.panel->localPosition(), PopupBaseController::kParkedPosition);
    EXPECT_FLOAT_EQ(first.panel->localScale.y, PopupBaseController::kHiddenScaleY);
    EXPECT_FLOAT_EQ(first.panel->localScale.x, 1.f);
    EXPECT_FLOAT_EQ(first.backdrop->alpha(), 0.f);
    EXPECT_EQ(stackSize(), 1);

    h.Step();  // the frame out of sight
    EXPECT_EQ(first.panel->localPosition(), (Vec2{30, -40}));
    h.Advance(PopupBaseController::kEntranceSeconds / 2);
    // Out-quart: well past the middle by half time.
    const float half = 0.01f + 0.99f * engine::EaseValue(engine::Ease::OutQuart, 0.5f);
    // Out-quart at half time is 1 - 0.5^4 = 0.9375, so the expected scale is 0.01 + 0.99 * 0.9375
    // = about 0.938. The tolerance leaves room for whole frames that do not end exactly on the
    // half.
    EXPECT_NEAR(first.panel->localScale.y, half, 0.05f);
    EXPECT_GT(first.backdrop->alpha(), 0.8f);

    // RunAnimation starts measuring only now, so the half already advanced and the one parked
    // frame are added back before the comparison with the full duration.
    const double total =
        RunAnimation(first.popup) + PopupBaseController::kEntranceSeconds / 2 + engine::test::Harness::kDt;
    EXPECT_NEAR(total, PopupBaseController::kEntranceSeconds, 4 * engine::test::Harness::kDt);
    EXPECT_FLOAT_EQ(first.panel->localScale.y, 1.f);
    EXPECT_FLOAT_EQ(first.backdrop->alpha(), 1.f);
    EXPECT_FALSE(blocker->IsShowing());
    EXPECT_EQ(finished, 1);
}

TEST_F(Popup, HideAnimatesOutRestoresThePanelAndFiresOnClosedOnce) {
    first.popup->Show();
    RunAnimation(first.popup);
    int closed = 0, finished = 0;
    first.popup->onClosed = [&closed] { ++closed; };
    first.popup->Hide([&finished] { ++finished; });
    // The sound, the removal of the back-key entry, the blocker and the backdrop's starting alpha
    // are checked before any frame runs, so Hide must do them in the call. With the entry gone
    // from the start, a back key during the exit cannot reach the popup through it.
    EXPECT_EQ(popupSounds(), 2);
    EXPECT_EQ(stackSize(), 0);
    EXPECT_TRUE(blocker->IsShowing());
    EXPECT_FLOAT_EQ(first.backdrop->alpha(), PopupBaseController::kExitStartAlpha);
    const double took = RunAnimation(first.popup);
    EXPECT_NEAR(took, PopupBaseController::kExitSeconds, 4 * engine::test::Harness::kDt);

    EXPECT_FALSE(first.popup->node()->activeSelf());
    EXPECT_EQ(first.panel->localPosition(), (Vec2{30, -40}));
    EXPECT_FLOAT_EQ(first.panel->localScale.y, PopupBaseController::kHiddenScaleY);
    EXPECT_FLOAT_EQ(first.backdrop->alpha(), 0.f);
    EXPECT_FALSE(blocker->IsShowing());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 1);
    // onClosed is emptied once it has run, so an owner that also wants to hear the next close must
    // set it again.
    EXPECT_FALSE(static_cast<bool>(first.popup->onClosed));

    // Hidden again: no sound, no second onClosed, the caller still hears that it is hidden.
    first.popup->onClosed = {};
    first.popup->Hide([&finished] { ++finished; });
    h.Step(3);
    EXPECT_EQ(popupSounds(), 2);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(closed, 1);

    // The next entrance starts from the real position.
    first.popup->Show();
    // One step ends the parked frame. Any other position here would mean that the earlier cycle
    // had kept the parked position as the panel's home.
    h.Step();
    EXPECT_EQ(first.panel->localPosition(), (Vec2{30, -40}));
}

TEST_F(Popup, TemporaryHideKeepsOnClosedAndTheBackKeyStack) {
    first.popup->Show();
    RunAnimation(first.popup);
    int closed = 0, finished = 0;
    first.popup->onClosed = [&closed] { ++closed; };
    // A temporary hide leaves the back-key entry in place, plays no second sound and keeps
    // onClosed for a real Hide. The caller's own callback still runs at the end.
    first.popup->HideTemporary([&finished] { ++finished; });
    EXPECT_EQ(popupSounds(), 1);  // only the show's
    RunAnimation(first.popup);
    EXPECT_FALSE(first.popup->node()->activeSelf());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(stackSize(), 1);
    EXPECT_TRUE(static_cast<bool>(first.popup->onClosed));
}

TEST_F(Popup, BackKeyClosesTheTopPopupThroughItsOverride) {
    first.popup->Show();
    second.popup->Show();
    RunAnimation(second.popup);
    h.TapKey(Key::Escape);
    EXPECT_EQ(second.popup->closeClicks, 1);
    EXPECT_EQ(first.popup->closeClicks, 0);
    RunAnimation(second.popup);
    EXPECT_FALSE(second.popup->node()->activeSelf());
    // The first press started the lock-out, which would swallow the second; waiting it out makes
    // the test independent of the exit's length. The stack goes 2, 1, 0 over the two presses
    // because TestPopup's OnCloseClicked calls Hide.
    h.Advance(PressBackKeyController::kLockOutSeconds);
    h.TapKey(Key::Escape);
    EXPECT_EQ(first.popup->closeClicks, 1);
    EXPECT_EQ(stackSize(), 0);
}

TEST_F(Popup, ShownTwiceAndHiddenOnceStillAnswersTheBackKey) {
    first.popup->Show();
    first.popup->Show();
    EXPECT_EQ(stackSize(), 2);
    first.popup->Hide();
    EXPECT_EQ(stackSize(), 1);
    RunAnimation(first.popup);
    ASSERT_FALSE(first.popup->node()->activeSelf());
    // The second entry is still the popup's: the back key runs its close, which removes it (the
    // pause screen would open instead if the entry had been dropped).
    h.TapKey(Key::Escape);
    EXPECT_EQ(first.popup->closeClicks, 1);
    EXPECT_EQ(stackSize(), 0);
    // Hiding the hidden popup again finds nothing to remove and changes nothing.
    first.popup->Hide();
    EXPECT_EQ(stackSize(), 0);
}

TEST_F(Popup, ShownAgainDuringTheEntranceBothCallersHearTheEnd) {
    int firstDone = 0, secondDone = 0;
    first.popup->Show([&firstDone] { ++firstDone; });
    h.Step(3);
    // The second Show arrives three frames in, when the panel has left its parked position but is
    // not fully scaled. It must not drop the first caller's callback, and the panel must still end
    // at scale 1.
    first.popup->Show([&secondDone] { ++secondDone; });
    RunAnimation(first.popup);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FLOAT_EQ(first.panel->localScale.y, 1.f);
}

TEST_F(Popup, ShowDuringTheExitCancelsTheHide) {
    first.popup->Show();
    RunAnimation(first.popup);
    int closed = 0;
    first.popup->onClosed = [&closed] { ++closed; };
    first.popup->Hide();
    h.Step(5);
    first.popup->Show();
    RunAnimation(first.popup);
    // The extra 20 frames give a leftover end of the cancelled exit time to deactivate the node or
    // fire onClosed. The stack holds 1 entry because Hide removed the first and the second Show
    // pushed a new one.
    h.Step(20);
    EXPECT_TRUE(first.popup->node()->activeSelf());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(first.panel->localPosition(), (Vec2{30, -40}));
    EXPECT_FLOAT_EQ(first.panel->localScale.y, 1.f);
    EXPECT_EQ(stackSize(), 1);
}

TEST_F(Popup, DisabledWhileParkedPutsThePanelBackAndLiftsTheBlocker) {
    int finished = 0;
    first.popup->Show([&finished] { ++finished; });
    ASSERT_EQ(first.panel->localPosition(), PopupBaseController::kParkedPosition);
    // No frame has run since Show, so the panel is still parked. Position and blocker are checked
    // with no step in between, so both must be restored while the node is being disabled. The
    // callback of the aborted entrance is dropped, not run late.
    first.popup->node()->SetActive(false);
    EXPECT_EQ(first.panel->localPosition(), (Vec2{30, -40}));
    EXPECT_FALSE(blocker->IsShowing());
    h.Step(30);
    EXPECT_EQ(finished, 0);
}

TEST_F(Popup, DestroyedMidAnimationLeavesNothingBehind) {
    int finished = 0, closed = 0;
    first.popup->Show();
    RunAnimation(first.popup);
    first.popup->onClosed = [&closed] { ++closed; };
    first.popup->Hide([&finished] { ++finished; });
    h.Step(2);
    h.engine().Destroy(first.popup->node());
    // The struct holds raw pointers into the destroyed popup, so it is cleared before more frames
    // run.
    first = {};
    h.Step(30);
    EXPECT_FALSE(blocker->IsShowing());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(closed, 0);
    // And a back key with the dead popup's entry still around (shown twice) calls nothing.
    second.popup->Show();
    second.popup->Show();
    RunAnimation(second.popup);
    h.engine().Destroy(second.popup->node());
    second = {};
    h.Step();
    h.TapKey(Key::Escape);
    // Two Shows left two entries whose owner is destroyed; one press drops both, 2 to 0.
    EXPECT_EQ(stackSize(), 0);
}

TEST_F(Popup, APopupWithoutPanelOrBackdropStillOpensAndCloses) {
    engine::Node* bare = h.engine().activeScene()->root()->AddChild("Bare");
    // Neither panelContent nor imgBackground is set, so there is nothing to scale or fade. The
    // callbacks, the final deactivation and the lifting of the blocker must work all the same.
    auto* p = bare->AddComponent<TestPopup>();
    int finished = 0;
    p->Show([&finished] { ++finished; });
    RunAnimation(p);
    EXPECT_EQ(finished, 1);
    p->Hide([&finished] { ++finished; });
    RunAnimation(p);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(bare->activeSelf());
    EXPECT_FALSE(blocker->IsShowing());
}

}  // namespace
}  // namespace kestrune::test
