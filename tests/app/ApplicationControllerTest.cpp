// The application controller: saving when the program goes to the background and on quit,
// ClearSave, the tween manager's safe mode, its own back-key list, and the analytics queue.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/ApplicationController.h"
#include "app/scenes/ServiceTemplates.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "tests/app/AppTestFixture.h"

namespace kestrune::test {
namespace {

using engine::Key;

// Drives the real controller, created by the bootstrap in a scene named "Menu", through the test
// harness. Each test sends pause, quit or key events, or logs analytics events and advances time,
// then reads the effects in the stored settings, the log and the controller's public state. SetUp
// supplies the controller and two components on separate nodes, whose methods serve as back-key
// callbacks and whose counters show which one ran. The analytics tests replace the controller's
// service hooks with lambdas.
class Owner : public engine::Component {
public:
    int calls = 0;
    void Count() { ++calls; }
    void Throw() {
        // Counts before throwing, so a test can tell that the failing callback was reached.
        ++calls;
        throw std::runtime_error("app callback broke");
    }
};

class AppController : public AppTest {
protected:
    void SetUp() override {
        h.BuildScene("Menu", [&](engine::Scene& s) {
            AddBootstrap(s);
            a = s.root()->AddChild("A")->AddComponent<Owner>();
            b = s.root()->AddChild("B")->AddComponent<Owner>();
        });
        h.Step();
        app = ApplicationController::Instance();
        // A fatal failure here makes the framework skip the test body, so the tests use app
        // without a null check.
        ASSERT_NE(app, nullptr);
    }
    // Reads the raw stored text, not the record in memory, so a change that was never saved
    // doesn't show up.
    [[nodiscard]] std::string StoredData() { return h.settings().GetString(DataManager::dataKey); }

    ApplicationController* app = nullptr;
    Owner* a = nullptr;
    Owner* b = nullptr;
};

TEST_F(AppController, SavesGoingToTheBackgroundAndOnQuitButNotOnResume) {
    ASSERT_TRUE(DataManager::IsLoaded());  // InitData loaded the record when the controller woke
    DataManager::Instance().playCount = 7;
    // Taken as a baseline, so saves made during start-up don't affect the counts below.
    const int saves = h.settings().saveCount();
    h.engine().SendApplicationPause(true);
    EXPECT_NE(StoredData().find("\"playCount\":7"), std::string::npos);
    EXPECT_EQ(h.settings().saveCount(), saves + 1);

    // Changed in memory only: resuming must leave the save count alone, so the 8 found in the
    // store at the end can only come from the quit.
    DataManager::Instance().playCount = 8;
    h.engine().SendApplicationPause(false);
    EXPECT_EQ(h.settings().saveCount(), saves + 1);
    h.engine().SendApplicationQuit();
    EXPECT_NE(StoredData().find("\"playCount\":8"), std::string::npos);
}

TEST_F(AppController, ClearSaveWipesEveryKeyAndStoresAFreshRecord) {
    DataManager::Instance().playCount = 12;
    // Puts the 12 into the store first; otherwise its absence after ClearSave would prove nothing.
    h.engine().SendApplicationPause(true);
    // A key outside the player record, which shows that the wipe covers more than dataKey.
    h.settings().SetInt("NUMOFLEVELPLAYED1", 5);
    ApplicationController::ClearSave();
    EXPECT_FALSE(h.settings().HasKey("NUMOFLEVELPLAYED1"));
    EXPECT_NE(StoredData().find("\"firstTime\":true"), std::string::npos);
    EXPECT_EQ(StoredData().find("\"playCount\":12"), std::string::npos);
    EXPECT_EQ(ApplicationController::dataManager().playCount, 0);
    // The running objects are left alone.
    EXPECT_EQ(ApplicationController::Instance(), app);
}

TEST_F(AppController, StartsTheTweenManagerInSafeMode) {
    engine::TweenManager* tweens = engine::TweenManager::Find(h.engine());
    ASSERT_NE(tweens, nullptr);
    EXPECT_TRUE(tweens->safeMode());
}

TEST_F(AppController, BackKeyListLocksOutInRealTimeAndDropsFailures) {
    h.TapKey(Key::Escape);  // empty list: nothing happens, no lock-out
    EXPECT_TRUE(app->canPressButtonEscape);

    // Scaled time stands still from here on, so the lock-out can only expire if it is measured in
    // real time.
    h.engine().SetTimeScale(0);
    app->RegisterBackKeyCallback({a, &Owner::Count});
    // Registered last, so it is called first: the newest callback answers the key, and one press
    // runs one callback.
    app->RegisterBackKeyCallback({b, &Owner::Throw});
    h.TapKey(Key::Escape);
    EXPECT_EQ(b->calls, 1);
    EXPECT_TRUE(h.log().Contains("Menu: app callback broke", engine::LogLevel::Error));
    EXPECT_EQ(app->onKeyBackClicked().count(), 1);
    h.TapKey(Key::Escape);  // inside the 0.2 s of real time
    EXPECT_EQ(a->calls, 0);
    h.Advance(ApplicationController::kBackKeyLockOutSeconds);
    h.TapKey(Key::Escape);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);

    // A callback whose owner is gone is skipped and dropped.
    h.Advance(ApplicationController::kBackKeyLockOutSeconds);
    // Back on top of the list, so the next press meets b's dead entry first and must still reach a
    // in that same press, taking its count from 1 to 2.
    app->RegisterBackKeyCallback({b, &Owner::Count});
    h.engine().Destroy(b->node());
    h.Step();
    h.TapKey(Key::Escape);
    EXPECT_EQ(a->calls, 2);
    // An equal callback built anew is enough to remove the entry. The count of 0 also proves that
    // b's entry is gone, since it would otherwise be 1.
    app->RemoveBackKeyCallback({a, &Owner::Count});
    EXPECT_EQ(app->onKeyBackClicked().count(), 0);
}

TEST_F(AppController, EventsWaitForTheMobileServiceThenFollowOnePerFrameInOrder) {
    std::vector<std::string> engineSide, mobileSide;
    bool ready = false;
    app->analytics.engineAnalytics = [&](const std::string& name, const ApplicationController::EventParameters* p) {
        // The suffix records the parameter count: "second" with one parameter becomes "second+1",
        // while a null pointer leaves the bare name.
        engineSide.push_back(name + (p ? "+" + std::to_string(p->size()) : ""));
    };
    app->analytics.isMobileAnalyticsReady = [&ready] { return ready; };
    app->analytics.mobileAnalytics = [&](const ApplicationController::FirebaseEvent& e) {
        mobileSide.push_back(e.eventName);
    };

    const ApplicationController::EventParameters params{{"level", "5"}};
    app->LogEvent("first");
    app->LogEvent("second", &params);
    EXPECT_EQ(engineSide, (std::vector<std::string>{"first", "second+1"}));
    ASSERT_EQ(app->cachedFirebaseEvents.size(), 2u);
    EXPECT_FALSE(app->cachedFirebaseEvents[0].parameters.has_value());
    EXPECT_EQ(app->cachedFirebaseEvents[1].parameters->at(0).second, "5");

    h.Step(10);
    ready = true;
    h.Step();
    app->LogEvent("third");  // older events still wait: it queues behind them
    // Stops 0.1 s short of the flush delay, when nothing may have been delivered although the
    // service is ready.
    h.Advance(ApplicationController::kFlushDelaySeconds - 0.1);
    EXPECT_TRUE(mobileSide.empty());
    ASSERT_TRUE(h.StepUntil([&] { return !mobileSide.empty(); }, 30));
    // Stepping stopped at the first delivery, so a size of 1 here and 2 a frame later shows one
    // event per frame.
    EXPECT_EQ(mobileSide.size(), 1u);
    h.Step();
    EXPECT_EQ(mobileSide.size(), 2u);
    h.Step(3);
    EXPECT_EQ(mobileSide, (std::vector<std::string>{"first", "second", "third"}));
    app->LogEvent("fourth");  // queue drained: straight to the service
    EXPECT_EQ(mobileSide.back(), "fourth");
}

TEST_F(AppController, TheQueueForAServiceThatNeverBecomesReadyKeepsOnlyTheNewestEvents) {
    app->analytics.isMobileAnalyticsReady = [] { return false; };
    app->analytics.mobileAnalytics = [](const ApplicationController::FirebaseEvent&) {};
    const size_t limit = ApplicationController::kMaxCachedEvents;
    // Events are numbered from 0, so losing the 500 oldest, e0 to e499, leaves e500 in front and
    // limit + 499 at the back.
    for (size_t i = 0; i < limit + 500; ++i) app->LogEvent("e" + std::to_string(i));
    ASSERT_EQ(app->cachedFirebaseEvents.size(), limit);
    EXPECT_EQ(app->cachedFirebaseEvents.front().eventName, "e500");
    EXPECT_EQ(app->cachedFirebaseEvents.back().eventName, "e" + std::to_string(limit + 499));
    EXPECT_EQ(h.log().Count("the oldest are dropped", engine::LogLevel::Warning), 1) << "said once";
}

}  // namespace
}  // namespace kestrune::test
