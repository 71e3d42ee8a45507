// The play scenes as the player meets them: Menu -> Play -> the play scene behind the fade; the
// back key pausing and resuming; back to the menu; the player's data kept across scene changes
// and across a restart of the program.
#include <gtest/gtest.h>

#include "app/LoadingCanvas.h"
#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "tests/app/AppTestFixture.h"
#include "ui/MenuScreenController.h"
#include "ui/PressBackKeyController.h"

namespace kestrune::test {
namespace {

using engine::Key;

void FinishTutorial(DataManager& d) { d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = true; }

class PlayScenes : public AppTest {
protected:
    void SetUp() override {
        MenuScreenController::didShowPopupMoreGame = true;  // not the point here
        RegisterGameScenes(h.engine());
        FinishTutorial(DataManager::Instance());
        h.LoadScene(SceneLoader::SceneMainMenu);
        h.Step();
    }

    engine::Node* Find(const char* name) { return h.engine().activeScene()->root()->FindDescendant(name); }
    void TapNamed(const char* name) {
        engine::Node* n = Find(name);
        ASSERT_NE(n, nullptr) << name;
        h.Tap(n);
    }
    void FinishChange() {
        ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 300));
    }
    void Back() {
        h.TapKey(Key::Escape);
        h.Advance(0.4);  // past the lock-out and any popup animation
    }
};

TEST_F(PlayScenes, MenuToPlayAndBackWithTheBackKeyPausing) {
    TapNamed("PlayButton");
    EXPECT_TRUE(SceneLoader::isLoading());
    FinishChange();
    ASSERT_EQ(ActiveScene(), SceneLoader::SceneGamePlay);
    EXPECT_EQ(DataManager::Instance().playCount, 1);

    engine::Node* pause = Find("PopupPause");
    ASSERT_NE(pause, nullptr);
    Back();  // nothing open: the pause screen
    EXPECT_TRUE(pause->activeSelf());
    Back();  // the pause screen open: it closes
    EXPECT_FALSE(pause->activeSelf());
    Back();
    EXPECT_TRUE(pause->activeSelf());
    h.Tap(pause->FindDescendant("MenuButton"));
    FinishChange();
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneMainMenu);

    // Back in the menu the back key opens no pause screen of a scene that is gone.
    Back();
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneMainMenu);
    EXPECT_EQ(Find("PopupPause"), nullptr);
    EXPECT_EQ(DataManager::Instance().playCount, 1);
}

TEST_F(PlayScenes, BackKeyClosesTheMenuPopupUnlessTheBusyOverlayShows) {
    TapNamed("SettingButton");
    h.Advance(0.4);
    engine::Node* about = Find("PopupSetting");
    ASSERT_TRUE(about->activeSelf());
    LoadingCanvas::Instance()->Show();
    Back();
    EXPECT_TRUE(about->activeSelf());
    LoadingCanvas::Instance()->Hide();
    Back();
    EXPECT_FALSE(about->activeSelf());
    EXPECT_EQ(PressBackKeyController::instance()->onKeyBackClicked().count(), 0);
}

TEST_F(PlayScenes, PopupCallbacksAreGoneWhenTheNextSceneStarts) {
    TapNamed("SettingButton");
    h.Advance(0.4);
    SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
    FinishChange();
    EXPECT_EQ(PressBackKeyController::instance()->onKeyBackClicked().count(), 0);
}

TEST_F(PlayScenes, ANewPlayerGoesStraightIntoTheTutorialMaps) {
    struct Case {
        bool showedTutorial1;
        int levelPlaying;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        DataManager& d = DataManager::Instance();
        d.showedTutorial1 = c.showedTutorial1;
        d.finishTutorialMap2 = false;
        d.levelPlaying = 5;
        SceneLoader::LoadLevel(SceneLoader::SceneMainMenu, true);
        FinishChange();  // the menu starts during the fade and sends the player on under the same overlay
        EXPECT_EQ(ActiveScene(), SceneLoader::SceneGamePlay);
        EXPECT_EQ(DataManager::Instance().levelPlaying, c.levelPlaying);
    }
}

// As the program's first scene the menu sends a new player on to the tutorial before it is
// filled in: its frames until the tutorial shows are the fade's, never the empty menu's.
TEST_F(PlayScenes, ANewPlayersFirstFramesShowNoEmptyMenu) {
    DataManager& d = DataManager::Instance();
    d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = false;
    h.LoadScene(SceneLoader::SceneMainMenu);
    const engine::Color clear = engine::Color::Rgba8(24, 22, 32);
    for (int frame = 0; frame < 6; ++frame) {
        h.Step();
        engine::Picture shot = h.RenderToPicture(54, 96, clear);
        int shown = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                engine::Rgba8 c = shot.GetPixel(x, y);
                shown += c.r > 40 || c.g > 40 || c.b > 50;  // brighter than the dark screen under the fade
            }
        EXPECT_EQ(shown, 0) << "frame " << frame + 1 << " shows the menu";
    }
    FinishChange();
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneGamePlay);
}

TEST(PlayerData, SurvivesARestartOfTheProgram) {
    // The same settings file, two runs: the first plays a level and quits.
    DataManager::Unload();
    engine::MemorySettingsStore disk;
    {
        engine::test::Harness run;
        run.engine().SetService<engine::SettingsStore>(&disk);
        RegisterGameScenes(run.engine());
        run.LoadScene(SceneLoader::SceneGamePlay);
        run.Step();
        EXPECT_EQ(DataManager::Instance().playCount, 1);
        FinishTutorial(DataManager::Instance());
        run.engine().SendApplicationQuit();
    }
    DataManager::Unload();
    {
        engine::test::Harness run;
        run.engine().SetService<engine::SettingsStore>(&disk);
        RegisterGameScenes(run.engine());
        run.LoadScene(SceneLoader::SceneMainMenu);
        run.Step();
        EXPECT_EQ(DataManager::Instance().playCount, 1);
        EXPECT_EQ(run.engine().activeScene()->name(), SceneLoader::SceneMainMenu);
    }
    DataManager::Unload();
}

}  // namespace
}  // namespace kestrune::test
