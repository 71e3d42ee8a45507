// The screens' back-key stack: the lock-out in real time, the pause screen case, the busy
// overlay, a failing callback, callbacks of destroyed owners (hidden ones stay), removal by equality.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"
#include "tests/ui/PopupTestScene.h"

namespace kestrune::test {
namespace {

using engine::Key;

class BackKeyLoop : public ::testing::Test {
protected:
    void SetUp() override {
        h.BuildScene("Gameplay", [&](engine::Scene& s) {
            AddServices(s);
            a = s.root()->AddChild("A")->AddComponent<Counter>();
            b = s.root()->AddChild("B")->AddComponent<Counter>();
        });
        h.Step();
        keys = PressBackKeyController::instance();
        ASSERT_NE(keys, nullptr);
    }
    void Back() { h.TapKey(Key::Escape); }
    void WaitOutLockOut() { h.Advance(PressBackKeyController::kLockOutSeconds); }

    engine::test::Harness h;
    PressBackKeyController* keys = nullptr;
    Counter* a = nullptr;
    Counter* b = nullptr;
};

TEST_F(BackKeyLoop, RunsTheTopCallbackOnlyAndNothingWhenEmpty) {
    Back();  // empty stack, no pause screen: nothing at all
    EXPECT_TRUE(keys->canPressButtonEscape);
    keys->RegisterNewCallback({a, &Counter::Count});
    keys->RegisterNewCallback({b, &Counter::Count});
    Back();
    EXPECT_EQ(a->calls, 0);
    EXPECT_EQ(b->calls, 1);
    // The stack is not popped by the key: the callback decides what leaves.
    EXPECT_EQ(keys->onKeyBackClicked().count(), 2);
}

TEST_F(BackKeyLoop, LockOutIsRealTimeAlsoWhenTheGameClockStands) {
    h.engine().SetTimeScale(0);
    keys->RegisterNewCallback({a, &Counter::Count});
    Back();
    EXPECT_EQ(a->calls, 1);
    EXPECT_FALSE(keys->canPressButtonEscape);
    Back();  // within 0.2 s of real time
    EXPECT_EQ(a->calls, 1);
    WaitOutLockOut();
    EXPECT_TRUE(keys->canPressButtonEscape);
    Back();
    EXPECT_EQ(a->calls, 2);
}

TEST_F(BackKeyLoop, OpensThePauseScreenDuringPlayWhenNothingIsRegistered) {
    Counter* pause = h.engine().activeScene()->root()->AddChild("Game")->AddComponent<Counter>();
    keys->openPauseScreen = {pause, &Counter::Count};
    // Neither the switch nor the busy overlay holds the pause screen back, and no lock-out follows.
    keys->enableCheckBackKey = false;
    keys->isBusyOverlayShowing = [] { return true; };
    Back();
    Back();
    EXPECT_EQ(pause->calls, 2);

    // With a callback registered, the key goes to it instead.
    keys->enableCheckBackKey = true;
    keys->isBusyOverlayShowing = nullptr;
    keys->RegisterNewCallback({a, &Counter::Count});
    Back();
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(pause->calls, 2);

    // The play scene gone (its controller destroyed): no pause screen is opened on a dead object.
    keys->ClearAllCallback();
    WaitOutLockOut();
    h.engine().Destroy(pause->node());
    h.Step();
    Back();
    EXPECT_TRUE(keys->canPressButtonEscape);
}

TEST_F(BackKeyLoop, SwitchedOffOrBusyOverlayShowingIgnoresTheKey) {
    keys->RegisterNewCallback({a, &Counter::Count});
    keys->enableCheckBackKey = false;
    Back();
    EXPECT_EQ(a->calls, 0);
    keys->enableCheckBackKey = true;
    bool busy = true;
    keys->isBusyOverlayShowing = [&busy] { return busy; };
    Back();
    EXPECT_EQ(a->calls, 0);
    EXPECT_TRUE(keys->canPressButtonEscape);  // an ignored key starts no lock-out
    busy = false;
    Back();
    EXPECT_EQ(a->calls, 1);
}

TEST_F(BackKeyLoop, AFailingCallbackIsLoggedWithTheSceneAndRemoved) {
    keys->RegisterNewCallback({a, &Counter::Count});
    keys->RegisterNewCallback({b, &Counter::Throw});
    Back();
    EXPECT_EQ(b->throws, 1);
    EXPECT_TRUE(h.log().Contains("Gameplay: broken close", engine::LogLevel::Error));
    EXPECT_EQ(keys->onKeyBackClicked().count(), 1);
    // The failure still counts as handled: the lock-out runs, then the callback below answers.
    Back();
    EXPECT_EQ(a->calls, 0);
    WaitOutLockOut();
    Back();
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->throws, 1);
}

TEST_F(BackKeyLoop, CallbacksOfDestroyedOwnersAreSkippedAndDropped) {
    keys->RegisterNewCallback({a, &Counter::Count});
    keys->RegisterNewCallback({b, &Counter::Count});
    h.engine().Destroy(b->node());
    h.Step();
    b = nullptr;
    Back();  // reaches the live callback below the dead one in the same press
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(keys->onKeyBackClicked().count(), 1);
}

TEST_F(BackKeyLoop, AHiddenOwnerKeepsItsEntry) {
    // A popup hidden for a moment (or shown twice and hidden once) still answers the next press;
    // dropping its entry would open the pause screen instead.
    keys->RegisterNewCallback({a, &Counter::Count});
    keys->RegisterNewCallback({b, &Counter::Count}, b);
    b->node()->SetActive(false);
    Back();
    EXPECT_EQ(b->calls, 1);
    EXPECT_EQ(a->calls, 0);
    EXPECT_EQ(keys->onKeyBackClicked().count(), 2);
    b->node()->SetActive(true);
    WaitOutLockOut();
    Back();
    EXPECT_EQ(b->calls, 2);
}

TEST_F(BackKeyLoop, RemovalTakesTheFirstEqualCallback) {
    const engine::Action aCount{a, &Counter::Count};
    keys->RegisterNewCallback({a, &Counter::Count});
    keys->RegisterNewCallback({b, &Counter::Count});
    keys->RegisterNewCallback({a, &Counter::Count});
    keys->RemoveCurrentCallback(aCount);  // a callback made apart from the pushed ones
    EXPECT_EQ(keys->onKeyBackClicked().count(), 2);
    keys->RemoveCurrentCallback({b, &Counter::Throw});  // same object, other operation: no match
    keys->RemoveCurrentCallback({a, &Counter::Throw});
    EXPECT_EQ(keys->onKeyBackClicked().count(), 2);
    Back();  // the later copy of a's callback is still the top
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 0);
}

TEST(BackKeySingleton, ASecondObjectDestroysItselfAndRunsNoSecondLoop) {
    engine::test::Harness h;
    Counter* a = nullptr;
    h.BuildScene("T", [&](engine::Scene& s) {
        AddServices(s);
        s.root()->AddChild("Copy")->AddComponent<PressBackKeyController>();
        a = s.root()->AddChild("A")->AddComponent<Counter>();
    });
    h.Step();
    EXPECT_EQ(h.engine().FindObjectsOfType<PressBackKeyController>(true).size(), 1u);
    PressBackKeyController* keys = PressBackKeyController::instance();
    EXPECT_TRUE(h.engine().IsPersistent(keys->node()));
    keys->RegisterNewCallback({a, &Counter::Count});
    h.TapKey(Key::Escape);
    EXPECT_EQ(a->calls, 1);
}

}  // namespace
}  // namespace kestrune::test
