// The forced-click overlay on its own: opacity at once or faded in (taps ignored meanwhile),
// hide on tap or only the callback, a moving target followed, a corner pivot still centred,
// and every tap outside the focused rectangle caught.
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tutorial/ForceClickController.h"

namespace kestrune::test {
namespace {

// Runs the forced-click overlay in a small scene with a target button, four dimming pieces and a
// focused spot with its own button. A test hands the routine of a show call to the Waiter, steps
// the harness so that positions and routines advance, then taps at fixed points. The Waiter counts
// taps on the spot and on the target separately and notes when the show has ended, so a test can
// tell who received a tap and whether the wait is over.
class Waiter : public engine::Component {
public:
    int taps = 0;
    int targetTaps = 0;
    bool done = false;
    void Tapped() { ++taps; }
    void TargetTapped() { ++targetTaps; }
    // Sets done only after the awaited routine has finished. Nothing resets it, so it proves the
    // end of the first wait in a test and no later one.
    engine::Routine Wait(engine::Routine r) {
        co_await r;
        done = true;
    }
};

class ForceClick : public ::testing::Test {
protected:
    ForceClick() {
        h.BuildScene("Overlay", [this](engine::Scene& s) {
            engine::Node* root = s.root();
            target = root->AddChild("Target");
            target->sizeDelta = {120, 100};
            target->anchoredPosition = {200, -300};
            target->AddComponent<engine::Image>();
            // Looks up waiter when the tap happens, so it may be set up here although the
            // component is created further down.
            target->AddComponent<engine::Button>()->onClick.AddListener([this] { waiter->TargetTapped(); });
            engine::Node* n = root->AddChild("ForceClick");
            n->StretchToParent();
            overlay = n->AddComponent<ForceClickController>();
            overlay->canvasGroup = n->AddComponent<engine::CanvasGroup>();
            for (size_t i = 0; i < 4; ++i) {
                engine::Node* dim = n->AddChild("Dim" + std::to_string(i));
                dim->AddComponent<engine::Image>();
                overlay->dimPieces[i] = dim;
            }
            engine::Node* focus = n->AddChild("FocusedRect");
            focus->AddComponent<engine::Image>();
            focus->AddComponent<engine::Button>()->onClick.AddListener(
                {overlay, &ForceClickController::OnFocusedRectClicked});
            overlay->focusedRect = focus;
            engine::Node* effect = focus->AddChild("Effect");
            overlay->effect = effect;
            // The overlay starts inactive, so a show call has to switch it on itself.
            n->SetActive(false);
            waiter = root->AddChild("Waiter")->AddComponent<Waiter>();
            // The callback stores the pointer as it is now, so the Waiter has to exist before this
            // line.
            overlay->onFocusOnRectClicked = {waiter, &Waiter::Tapped};
        });
        h.Step();
    }
    engine::Vec2 FocusCentre() { return overlay->focusedRect->WorldRect().Center(); }
    float Opacity() { return overlay->canvasGroup->alpha; }

    engine::test::Harness h;
    engine::Node* target = nullptr;
    ForceClickController* overlay = nullptr;
    Waiter* waiter = nullptr;
};

TEST_F(ForceClick, AtFullOpacityAtOnceAndATapOnTheTargetSpotEndsTheWait) {
    // The flags ask for no fade and for hiding on a tap.
    waiter->StartRoutine(waiter->Wait(overlay->ShowFocusOnTransform(target, false, true)));
    // Checked before any step: the routine must set the opacity as soon as it starts, without one
    // frame of a transparent overlay.
    EXPECT_EQ(Opacity(), 1.f);
    EXPECT_TRUE(overlay->effect->activeSelf());
    h.Step();
    EXPECT_EQ(FocusCentre(), (engine::Vec2{200, -300}));
    // Outside the spot: the dimming takes it, the target hears nothing.
    h.Tap(engine::Vec2{-300, 500});
    // The target is 100 high around -300, so its top edge is at -250 and this point lies 50 above
    // it.
    h.Tap(engine::Vec2{200, -200});  // just above the spot
    EXPECT_EQ(waiter->taps, 0);
    EXPECT_FALSE(waiter->done);
    h.Tap(engine::Vec2{200, -300});
    // The waiting routine gets a step to resume after the tap before done is read.
    h.Step();
    EXPECT_EQ(waiter->taps, 1);
    EXPECT_EQ(waiter->targetTaps, 0) << "the tap never reaches the target";
    EXPECT_TRUE(waiter->done);
    EXPECT_FALSE(overlay->node()->activeSelf());
}

TEST_F(ForceClick, AnAnimatedShowIgnoresTapsWhileItFadesIn) {
    waiter->StartRoutine(waiter->Wait(overlay->ShowFocusOnTransform(target, true, true)));
    // Six steps stop part way through the fade, which the two opacity checks confirm before the
    // tap is tried.
    h.Step(6);
    EXPECT_GT(Opacity(), 0.f);
    EXPECT_LT(Opacity(), 1.f);
    h.Tap(engine::Vec2{200, -300});
    EXPECT_EQ(waiter->taps, 0);
    // Hiding on a tap is on, so an accepted tap would have closed the overlay.
    EXPECT_TRUE(overlay->node()->activeSelf());
    h.Advance(0.5);
    EXPECT_EQ(Opacity(), 1.f);
    // The same point as before now counts, so it was the fade that blocked the first tap.
    h.Tap(engine::Vec2{200, -300});
    EXPECT_EQ(waiter->taps, 1);
}

TEST_F(ForceClick, WithoutHideOnClickOnlyTheCallbackRunsUntilHide) {
    // With the last flag false a tap neither hides the overlay nor ends the wait, so two taps give
    // two callbacks.
    waiter->StartRoutine(waiter->Wait(overlay->ShowFocusOnTransform(target, false, false)));
    h.Step();
    h.Tap(engine::Vec2{200, -300});
    h.Tap(engine::Vec2{200, -300});
    EXPECT_EQ(waiter->taps, 2);
    EXPECT_FALSE(waiter->done);
    overlay->Hide();
    h.Step(2);
    EXPECT_TRUE(waiter->done);
}

TEST_F(ForceClick, TheSpotFollowsAMovingTargetAndACornerPivotStaysCentred) {
    waiter->StartRoutine(waiter->Wait(overlay->ShowFocusOnTransform(target, false, true)));
    // The target moves to x = 150, 100 and 50, and the spot has to be there after a single step,
    // without trailing behind.
    for (int i = 1; i <= 3; ++i) {
        target->anchoredPosition = {200.f - 50.f * static_cast<float>(i), -300};
        h.Step();
        EXPECT_EQ(FocusCentre(), (engine::Vec2{200.f - 50.f * static_cast<float>(i), -300}));
    }
    // Ends the first show so that it no longer follows the target when the next one starts.
    overlay->Hide();
    h.Step();
    // A user-interface target with its pivot at a corner: the spot sits on its middle.
    target->pivot = {0, 0};
    target->anchoredPosition = {100, 100};
    h.Step();
    waiter->StartRoutine(waiter->Wait(overlay->ShowFocusOnRectTransform(target, false, true, false)));
    h.Step();
    EXPECT_NEAR(FocusCentre().x, 160, 0.5f);
    EXPECT_NEAR(FocusCentre().y, 150, 0.5f);
    // Repeats the show with the last flag turned on and without hiding first; the centre must come
    // out the same.
    waiter->StartRoutine(waiter->Wait(overlay->ShowFocusOnRectTransform(target, false, true, true)));
    h.Step();
    EXPECT_NEAR(FocusCentre().x, 160, 0.5f);
    EXPECT_NEAR(FocusCentre().y, 150, 0.5f);
}

}  // namespace
}  // namespace kestrune::test
