// The persistent singleton rule and the bootstrap: services made once per run whichever scene
// opens first, a later bootstrap making nothing, a template whose class already has an
// instance destroying its copy.
#include <gtest/gtest.h>

#include "data/DataManager.h"

#include "app/ApplicationController.h"
#include "app/AutoLoadSingleTonObjects.h"
#include "app/LoadingCanvas.h"
#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "engine/core/PersistentSingleton.h"
#include "tests/app/AppTestFixture.h"
#include "ui/BlockInteractionCanvasController.h"
#include "ui/MenuScreenController.h"
#include "ui/PressBackKeyController.h"

namespace kestrune::test {
namespace {

class TestService : public engine::Component {
public:
    void Awake() override { (void)engine::PersistentSingleton<TestService>::Claim(this); }
};

class BootstrapTest : public AppTest {
protected:
    void AddTestBootstrap(engine::Scene& s) {
        auto* boot = s.root()->AddChild("Bootstrap")->AddComponent<AutoLoadSingleTonObjects>();
        boot->singletonObjects = {
            {"Service",
             [this](engine::Node& n) {
                 ++built;
                 n.AddComponent<TestService>();
             }},
            {},  // an empty slot in the list is skipped
            {"Plain", [this](engine::Node&) { ++built; }},
        };
    }
    template <typename T>
    [[nodiscard]] size_t CountOf() const {
        return const_cast<engine::test::Harness&>(h).engine().FindObjectsOfType<T>(true).size();
    }
    int built = 0;
};

TEST_F(BootstrapTest, TheFirstBootstrapBuildsItsTemplatesAndALaterOneNothing) {
    h.engine().RegisterScene("A", [this](engine::Scene& s) { AddTestBootstrap(s); });
    h.engine().RegisterScene("B", [this](engine::Scene& s) { AddTestBootstrap(s); });
    h.LoadScene("A");
    h.Step();
    EXPECT_EQ(built, 2);
    AutoLoadSingleTonObjects* first = AutoLoadSingleTonObjects::ins();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(h.engine().IsPersistent(first->node()));
    TestService* service = engine::PersistentSingleton<TestService>::Peek();
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(h.engine().IsPersistent(service->node()));

    h.LoadScene("B");
    h.Step();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(AutoLoadSingleTonObjects::ins(), first);
    EXPECT_EQ(CountOf<TestService>(), 1u);
    // The later bootstrap keeps its own object; it simply does nothing.
    EXPECT_NE(h.engine().activeScene()->root()->FindChild("Bootstrap"), nullptr);
    EXPECT_EQ(CountOf<AutoLoadSingleTonObjects>(), 2u);
}

TEST_F(BootstrapTest, ACopyOfAClassThatHasAnInstanceDestroysItself) {
    TestService* placed = nullptr;
    h.BuildScene("A", [&](engine::Scene& s) {
        placed = s.root()->AddChild("PlacedService")->AddComponent<TestService>();
        AddTestBootstrap(s);
    });
    h.Step();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(CountOf<TestService>(), 1u);
    EXPECT_EQ(engine::PersistentSingleton<TestService>::Peek(), placed);
}

// Both play scenes hold a bootstrap: whichever opens first, and however often the player goes
// back and forth, every service exists once and stays the same object.
class GameServices : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameServices, ExistOnceWhicheverSceneOpensFirst) {
    RegisterGameScenes(h.engine());
    DataManager& player = DataManager::Instance();  // past the tutorial: the menu stays the menu
    player.showedTutorial1 = player.showedTutorial2 = player.finishTutorialMap2 = true;
    MenuScreenController::didShowPopupMoreGame = true;  // its entrance would raise the blocker
    h.LoadScene(GetParam());
    h.Step();
    ApplicationController* app = ApplicationController::Instance();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(SceneLoader::Instance(), nullptr);
    ASSERT_NE(LoadingCanvas::Instance(), nullptr);
    ASSERT_NE(PressBackKeyController::instance(), nullptr);
    ASSERT_NE(BlockInteractionCanvasController::Instance(), nullptr);
    ASSERT_NE(GameInformation::Instance(), nullptr);
    // The overlays hide themselves on claiming.
    EXPECT_FALSE(SceneLoader::isLoading());
    EXPECT_FALSE(LoadingCanvas::Instance()->IsShowing());
    EXPECT_FALSE(BlockInteractionCanvasController::Instance()->IsShowing());

    for (const char* next : {SceneLoader::SceneGamePlay, SceneLoader::SceneMainMenu, SceneLoader::SceneGamePlay}) {
        SceneLoader::LoadLevel(next, true);
        ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 300));
        EXPECT_EQ(ActiveScene(), next);
    }
    auto& e = h.engine();
    EXPECT_EQ(e.FindObjectsOfType<ApplicationController>(true).size(), 1u);
    EXPECT_EQ(e.FindObjectsOfType<SceneLoader>(true).size(), 1u);
    EXPECT_EQ(e.FindObjectsOfType<LoadingCanvas>(true).size(), 1u);
    EXPECT_EQ(e.FindObjectsOfType<PressBackKeyController>(true).size(), 1u);
    EXPECT_EQ(e.FindObjectsOfType<BlockInteractionCanvasController>(true).size(), 1u);
    EXPECT_EQ(e.FindObjectsOfType<GameInformation>(true).size(), 1u);
    EXPECT_EQ(ApplicationController::Instance(), app);
}

// The real start-up: the stored progress is repaired against the catalogue the bootstrap loads,
// whichever of the services wakes first.
TEST_P(GameServices, TheProgressRepairRunsOnTheStoredRecordAtStartUp) {
    h.settings().SetString(
        DataManager::dataKey,
        R"({"firstTime":false,"showedTutorial1":true,"showedTutorial2":true,"finishTutorialMap2":true,)"
        R"("chapterDatas":[{"id":0,"unlocked":true,"unlockedLevel":3,"clearLevel":5}]})");
    RegisterGameScenes(h.engine());
    h.LoadScene(GetParam());
    h.Step();
    ASSERT_NE(GameInformation::Instance(), nullptr);
    ASSERT_GE(GameInformation::Instance()->chapterInfos.at(0).levelInfos.size(), 7u);
    EXPECT_EQ(DataManager::Instance().chapterDatas->at(0).unlockedLevel, 6);
    // And the repaired record is what is stored by then.
    EXPECT_NE(h.settings().GetString(DataManager::dataKey).find(R"("unlockedLevel":6,"clearLevel":5)"),
              std::string::npos)
        << h.settings().GetString(DataManager::dataKey);
}

INSTANTIATE_TEST_SUITE_P(FirstScene, GameServices,
                         ::testing::Values(SceneLoader::SceneMainMenu, SceneLoader::SceneGamePlay));

}  // namespace
}  // namespace kestrune::test
