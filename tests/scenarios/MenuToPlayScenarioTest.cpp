// A player past the tutorial, all through the window's components: the menu's chapter pages
// (the second chapter locked), the level list, a win with Next, a loss with a revival, the
// pause screen, back to the menu, music switched off in the settings, and a restart of the
// program that keeps the music off.
#include <gtest/gtest.h>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "gameplay/model/ModelBot.h"
#include "tests/app/FakeScreenServices.h"
#include "ui/LevelButtonController.h"
#include "ui/LoseScreenController.h"
#include "ui/MenuScreenController.h"
#include "ui/ScreenServices.h"
#include "ui/WinScreenController.h"

namespace kestrune {
namespace {

// Drives the real menu and play scenes by taps and drags on a simulated window, then checks which
// scene, popup, level number and music volume result. The test walks one player through a first
// run, and each stage starts from the state the stage before it left. The helpers pair each input
// with a wait, since scene loads, popups and tile flights finish only as frames are stepped. The
// fixture resets the process-wide data and popup flag at both ends, because they outlive a
// harness.
class MenuToPlay : public ::testing::Test {
protected:
    MenuToPlay() {
        DataManager::Unload();
        SceneLoader::OnSceneLoaded = {};
        MenuScreenController::didShowPopupMoreGame = false;
    }
    ~MenuToPlay() override {
        DataManager::Unload();
        MenuScreenController::didShowPopupMoreGame = false;
    }

    static engine::Node* Find(engine::test::Harness& h, const char* name) {
        return h.engine().activeScene()->root()->FindDescendant(name);
    }
    // The ASSERT checks end only this helper when they fail; the test that called it carries on
    // with its next line.
    static void Tap(engine::test::Harness& h, const char* name) {
        engine::Node* n = Find(h, name);
        ASSERT_NE(n, nullptr) << name;
        ASSERT_TRUE(n->activeInHierarchy()) << name;
        h.Tap(n);
        h.Advance(0.4);
    }
    static void Settle(engine::test::Harness& h) {
        // A load asked for by the tap just before may not have begun yet. Without this step
        // isLoading could still be false and the wait would end at once, in the old scene.
        h.Step();
        ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 300));
        h.Step(2);
    }
    // The topmost node at the tile's centre must be the tile or a node inside it. A tile covered
    // at its centre is refused, since a tap there would land on the cover.
    static bool Hittable(engine::test::Harness& h, TileController* tile) {
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(tile->node()));
        return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
    }
    static void PlayToTheWin(engine::test::Harness& h) {
        GameController* game = ScreenServices::PlayingGame();
        ModelBot bot(PlayPolicy{}, 1);
        for (int taps = 0; !game->hasWon() && taps < 200 && !game->unpickedTiles.empty(); ++taps) {
            TileController* tile = game->TileAt(bot.ChooseTap(*game->rules()));
            // The bot chooses from the rules alone, so its tile may be hidden by something on
            // screen. The first revealed tile that a tap can reach is taken instead.
            if (!tile || !Hittable(h, tile)) {
                tile = nullptr;
                for (const auto& t : game->unpickedTiles)
                    if (t->state == TileState::Revealed && Hittable(h, t.get())) {
                        tile = t.get();
                        break;
                    }
            }
            ASSERT_NE(tile, nullptr);
            h.Tap(tile->node());
            // The next choice is made only after the picked tile has landed, or after 120 steps.
            h.StepUntil([&] { return !game->catSlotController->AnyTileMoving(); }, 120);
        }
        // The loop also ends when the last tile is picked, which can be some frames before the win
        // is declared.
        ASSERT_TRUE(h.StepUntil([&] { return game->hasWon(); }, 240));
    }
    // Never a third tile of a type: the bar fills and the level is lost.
    static void PlayToALoss(engine::test::Harness& h) {
        GameController* game = ScreenServices::PlayingGame();
        // With at most two tiles of a type, a full run of eight taps needs at least four types
        // among the reachable tiles.
        for (int taps = 0; taps < 8 && !game->hasLost(); ++taps) {
            TileController* pick = nullptr;
            for (const auto& t : game->unpickedTiles)
                if (t->state == TileState::Revealed && game->catSlotController->CountOfType(t->typeId()) < 2 &&
                    Hittable(h, t.get())) {
                    pick = t.get();
                    break;
                }
            ASSERT_NE(pick, nullptr);
            h.Tap(pick->node());
            h.StepUntil([&] { return !game->catSlotController->AnyTileMoving(); }, 120);
        }
        ASSERT_TRUE(game->hasLost());
    }
};

TEST_F(MenuToPlay, ChaptersLevelListWinLoseReviveAndTheMusicSwitchKeptOverARestart) {
    // Declared outside both blocks so that it outlives both engines: the first run writes to it
    // and the second reads from it.
    engine::MemorySettingsStore disk;
    {
        engine::test::Harness h;
        test::FakeScreenServices services;
        services.rewardedReady = true;
        h.engine().SetService<engine::SettingsStore>(&disk);
        h.engine().SetService<ScreenServices>(&services);
        RegisterGameScenes(h.engine());
        h.LoadScene(SceneLoader::SceneMainMenu);  // a new player: straight into the tutorial
        Settle(h);
        ASSERT_EQ(h.engine().activeScene()->name(), SceneLoader::SceneGamePlay);
        // The tutorial is done and level 1 won; the catalogue gets a second chapter.
        DataManager& d = DataManager::Instance();
        d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = true;
        d.musicOn = true;
        GameInformation* catalogue = GameInformation::Instance();
        // A copy, not a reference: the edits below must leave chapter 1 alone, and push_back may
        // move the vector's elements.
        ChapterInfo second = catalogue->chapterInfos[0];
        second.chapterID = 1;
        second.startLevel = 11;
        catalogue->chapterInfos.push_back(second);
        (void)DataManager::Instance();
        (*d.chapterDatas)[0].unlockedLevel = 1;
        (*d.chapterDatas)[0].clearLevel = 0;
        // With the tutorial flags set, the menu now stays open instead of going straight to the
        // tutorial as it did above.
        SceneLoader::LoadLevel(SceneLoader::SceneMainMenu, true);
        Settle(h);
        ASSERT_EQ(h.engine().activeScene()->name(), SceneLoader::SceneMainMenu);

        // Chapter 2 is locked; back to chapter 1; the level list; level 2.
        h.Drag({250, 280}, {-250, 280});
        h.Advance(0.6);
        EXPECT_TRUE(Find(h, "ChapterLock")->activeInHierarchy());
        EXPECT_TRUE(Find(h, "LockedPlayButton")->activeInHierarchy());
        h.Drag({-250, 280}, {250, 280});
        h.Advance(0.6);
        EXPECT_FALSE(Find(h, "ChapterLock")->activeInHierarchy());
        Tap(h, "LevelButton");
        std::vector<LevelButtonController*> buttons;
        Find(h, "LevelButtons")->GetComponentsInChildren(buttons);
        ASSERT_GE(buttons.size(), 2u);
        h.Tap(buttons[1]->node());
        Settle(h);
        ASSERT_EQ(h.engine().activeScene()->name(), SceneLoader::SceneGamePlay);
        // Levels count from 0 in the data and from 1 on screen: the second button, buttons[1],
        // gives levelPlaying 1 and the text "Level 2".
        EXPECT_EQ(d.levelPlaying, 1);
        EXPECT_EQ(ScreenServices::PlayingGame()->levelText->text, "Level 2");

        PlayToTheWin(h);
        auto* win = dynamic_cast<WinScreenController*>(ScreenServices::PlayingGame()->winScreen.get());
        // Open is not enough: the Next button is tapped only once the popup has stopped moving.
        ASSERT_TRUE(h.StepUntil([&] { return win->IsOpen() && !win->isAnimating(); }, 120));
        h.Advance(1.2);  // the bar fills
        EXPECT_GT(d.currentTotalScore, 0);
        h.Tap(win->nextButton->node());
        Settle(h);
        EXPECT_EQ(d.levelPlaying, 2);

        PlayToALoss(h);
        auto* lose = dynamic_cast<LoseScreenController*>(ScreenServices::PlayingGame()->popupLoseScreen.get());
        ASSERT_TRUE(h.StepUntil([&] { return lose->node()->activeSelf() && !lose->isAnimating(); }, 60));
        h.Tap(lose->btnRevive.get());
        // The fake video ends only here, so the revival is checked after the reward and no real
        // time is spent.
        services.FinishVideo();
        h.Advance(0.5);
        EXPECT_FALSE(lose->node()->activeSelf());
        EXPECT_TRUE(ScreenServices::PlayingGame()->playing());
        EXPECT_FALSE(ScreenServices::PlayingGame()->hasLost());

        h.Tap(ScreenServices::PlayingGame()->btnPause.get());
        h.Advance(0.5);
        engine::Node* pause = Find(h, "PopupPause");
        ASSERT_TRUE(pause->activeSelf());
        // Searched for inside the popup, so a node of the same name elsewhere in the scene cannot
        // be tapped.
        h.Tap(pause->FindDescendant("MenuButton"));
        Settle(h);
        ASSERT_EQ(h.engine().activeScene()->name(), SceneLoader::SceneMainMenu);
        Tap(h, "SettingButton");
        // The button shown is named for the current state: tapping BtnOn switches the music off,
        // after which BtnOff is the active one.
        h.Tap(Find(h, "Music")->FindDescendant("BtnOn"));
        EXPECT_EQ(h.audio().volumes["Music"], 0.f);
        h.engine().SendApplicationQuit();
    }
    // Drops the first run's data from memory. Otherwise the checks below could pass on the old
    // values without the store being read.
    DataManager::Unload();
    {
        engine::test::Harness h;
        h.engine().SetService<engine::SettingsStore>(&disk);
        RegisterGameScenes(h.engine());
        h.LoadScene(SceneLoader::SceneMainMenu);
        h.Step(2);
        EXPECT_FALSE(DataManager::Instance().musicOn);
        EXPECT_EQ(h.audio().volumes["Music"], 0.f);
        // This button is in the menu, so the tutorial progress must have survived the restart as
        // well.
        Tap(h, "SettingButton");
        EXPECT_TRUE(Find(h, "Music")->FindDescendant("BtnOff")->activeSelf());
    }
}

}  // namespace
}  // namespace kestrune
