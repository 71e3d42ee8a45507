// The scene change behind the fade, step by step: the back-key stack emptied before the new scene
// starts, isLoading through the whole fade, the fade's waits, OnSceneLoaded after, a reload of
// the same scene, a second request during a change, a change while the game clock stands.
#include <gtest/gtest.h>

#include "app/SceneLoader.h"
#include "app/scenes/ServiceTemplates.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/ComfortSettings.h"
#include "tests/app/AppTestFixture.h"
#include "ui/PressBackKeyController.h"

namespace kestrune::test {
namespace {

// What a scene's screens see when they start.
class StartProbe : public engine::Component {
public:
    static inline int starts = 0;
    static inline int stackAtStart = -1;
    static inline bool loadingAtStart = false;
    void Start() override {
        ++starts;
        stackAtStart = PressBackKeyController::instance()->onKeyBackClicked().count();
        loadingAtStart = SceneLoader::isLoading();
    }
};

class SceneChange : public AppTest {
protected:
    void SetUp() override {
        StartProbe::starts = 0;
        for (const char* name : {SceneLoader::SceneMainMenu, SceneLoader::SceneGamePlay})
            h.engine().RegisterScene(name, [](engine::Scene& s) {
                AddBootstrap(s);
                s.root()->AddChild("Probe")->AddComponent<StartProbe>();
            });
        h.LoadScene(SceneLoader::SceneMainMenu);
        h.Step();
        keys = PressBackKeyController::instance();
        ASSERT_NE(keys, nullptr);
        StartProbe::starts = 0;
    }
    [[nodiscard]] float FadeAlpha() {
        return SceneLoader::Instance()->node()->GetComponent<engine::CanvasGroup>()->alpha;
    }
    [[nodiscard]] double Now() { return h.engine().time().realtime; }

    PressBackKeyController* keys = nullptr;
};

TEST_F(SceneChange, RunsBehindTheFadeAndEmptiesTheBackKeyStackFirst) {
    keys->RegisterNewCallback([] {});
    keys->RegisterNewCallback([] {});
    double loadedAt = -1;
    std::string sceneWhenLoaded;
    SceneLoader::OnSceneLoaded = [&] {
        loadedAt = Now();
        sceneWhenLoaded = ActiveScene();
        EXPECT_TRUE(SceneLoader::isLoading());  // still up while the listener runs
    };

    const double asked = Now();
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    EXPECT_TRUE(SceneLoader::isLoading());
    EXPECT_EQ(keys->onKeyBackClicked().count(), 0);

    // Fade in: the old scene stays until the overlay is opaque, 0.2 s after the frame's wait.
    double changedAt = -1;
    ASSERT_TRUE(h.StepUntil([&] { return ActiveScene() == SceneLoader::SceneGamePlay; }, 120));
    changedAt = Now();
    EXPECT_GE(changedAt - asked, SceneLoader::kFadeSeconds);
    EXPECT_LE(changedAt - asked, SceneLoader::kFadeSeconds + 5 * engine::test::Harness::kDt);
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.f);
    EXPECT_EQ(loadedAt, -1);

    // The new scene starts under the overlay, with an empty stack.
    h.Step();
    EXPECT_EQ(StartProbe::starts, 1);
    EXPECT_EQ(StartProbe::stackAtStart, 0);
    EXPECT_TRUE(StartProbe::loadingAtStart);

    // Fade out, then the listener, then the overlay goes.
    ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 120));
    EXPECT_GE(loadedAt - changedAt, SceneLoader::kFadeSeconds);
    EXPECT_LE(loadedAt - changedAt, SceneLoader::kFadeSeconds + 5 * engine::test::Harness::kDt);
    EXPECT_EQ(sceneWhenLoaded, SceneLoader::SceneGamePlay);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.f);
    EXPECT_FALSE(SceneLoader::Instance()->node()->activeSelf());
}

// Reduced motion: the same fade, opaque before the change and clear after, in a quarter of the
// time.
TEST_F(SceneChange, UnderReducedMotionTheFadesTakeAQuarterOfTheTime) {
    DataManager::Instance().reducedMotion = true;
    const double quarter = SceneLoader::kFadeSeconds * ComfortSettings::kReducedMotionFactor;
    const double asked = Now();
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    ASSERT_TRUE(h.StepUntil([&] { return ActiveScene() == SceneLoader::SceneGamePlay; }, 120));
    const double changedAt = Now();
    EXPECT_GE(changedAt - asked, quarter);
    EXPECT_LE(changedAt - asked, quarter + 5 * engine::test::Harness::kDt);
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.f);
    ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 120));
    EXPECT_LE(Now() - changedAt, quarter + 5 * engine::test::Harness::kDt);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.f);
}

TEST_F(SceneChange, ReloadingTheSameSceneGoesThroughTheWholeFade) {
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 120));
    engine::Handle<engine::Node> oldProbe = h.engine().activeScene()->root()->FindChild("Probe");
    keys->RegisterNewCallback([] {});
    int loaded = 0;
    SceneLoader::OnSceneLoaded = [&loaded] { ++loaded; };
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 120));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(StartProbe::starts, 2);
    EXPECT_EQ(StartProbe::stackAtStart, 0);
    EXPECT_FALSE(oldProbe);  // the old scene went, a fresh one started
}

TEST_F(SceneChange, ARequestDuringAChangeFollowsItAndTheLatestWins) {
    int loaded = 0;
    SceneLoader::OnSceneLoaded = [&loaded] { ++loaded; };
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    h.Step(3);
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    SceneLoader::LoadLevel(SceneLoader::SceneMainMenu, true);
    bool overlayDropped = false;
    for (int i = 0; i < 120 && ActiveScene() != SceneLoader::SceneMainMenu; ++i) {
        h.Step();
        overlayDropped = overlayDropped || !SceneLoader::isLoading();
    }
    ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 120));
    EXPECT_FALSE(overlayDropped);  // one overlay over both changes: no touch slips through
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneMainMenu);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(StartProbe::starts, 2);  // Gameplay once, then Menu
}

TEST_F(SceneChange, EndsWhileTheGameClockStands) {
    h.engine().SetTimeScale(0);
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 120));
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneGamePlay);
}

TEST_F(SceneChange, WithoutTheLoaderAndForUnknownScenes) {
    SceneLoader::LoadLevel("NoSuchScene", true);
    EXPECT_TRUE(h.log().Contains("NoSuchScene", engine::LogLevel::Error));
    EXPECT_FALSE(SceneLoader::isLoading());
    // showLoader false replaces the scene at once.
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, false);
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneGamePlay);
}

TEST_F(SceneChange, AFailingListenerStillTakesTheOverlayDown) {
    SceneLoader::OnSceneLoaded = [] { throw std::runtime_error("listener broke"); };
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 120));
    EXPECT_TRUE(h.log().Contains("listener broke", engine::LogLevel::Error));
}

}  // namespace
}  // namespace kestrune::test
