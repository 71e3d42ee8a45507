// Whole flows through the real play scene: a player past the tutorial opens the first level of
// the first chapter, taps tiles (through the pointer, as in the window) until the board and the
// bar are empty, sees the win screen, and goes on to the next level with its Next button.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ApplicationController.h"
#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayBot.h"
#include "gameplay/TileController.h"
#include "ui/WinScreenController.h"

namespace kestrune {
namespace {

class PlayLevelScenario : public ::testing::Test {
protected:
    PlayLevelScenario() {
        DataManager::Unload();
        SceneLoader::OnSceneLoaded = {};
        RegisterGameScenes(h.engine());
    }
    ~PlayLevelScenario() override { DataManager::Unload(); }

    GameController* Game() { return GameController::Instance(); }

    // A tile the player can hit: its centre is not under a tile of a higher layer.
    [[nodiscard]] bool Hittable(TileController* tile) {
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(tile->node()));
        return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
    }
    // The bot's choice when it can be hit, else the first revealed tile that can.
    TileController* NextTap(GameplayBot& bot) {
        if (TileController* t = bot.ChooseTile(*Game(), false); t && Hittable(t)) return t;
        for (const auto& h : Game()->unpickedTiles)
            if (h && h->state == TileState::Revealed && Hittable(h.get())) return h.get();
        return nullptr;
    }

    engine::test::Harness h;
};

TEST_F(PlayLevelScenario, FirstChapterLevelPlayedToTheWinThenNext) {
    h.engine().LoadScene("Gameplay");
    DataManager& data = DataManager::Instance();
    data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    data.chapterPlaying = 0;
    data.levelPlaying = 0;
    h.Step(2);
    GameController* game = Game();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->levelStarted());
    const int tiles = static_cast<int>(game->unpickedTiles.size());
    ASSERT_GT(tiles, 0);
    EXPECT_EQ(game->levelText->text, "Level 1");

    GameplayBot bot;
    int taps = 0;
    while (!game->hasWon() && !game->hasLost() && taps < 3 * tiles) {
        if (game->unpickedTiles.empty()) {
            h.Step(1);
            continue;
        }
        TileController* tile = NextTap(bot);
        ASSERT_NE(tile, nullptr) << "no tile to tap with " << game->unpickedTiles.size() << " on the board";
        const size_t before = game->unpickedTiles.size();
        h.Tap(tile->node());
        ++taps;
        EXPECT_EQ(game->unpickedTiles.size(), before - 1) << "the tap did not pick the tile";
        h.StepUntil([&] { return !game->catSlotController->AnyTileMoving(); }, 120);
    }
    ASSERT_TRUE(h.StepUntil([&] { return game->hasWon(); }, 240)) << "the level was not won";
    EXPECT_EQ(taps, tiles);
    EXPECT_TRUE(std::count(h.audio().played.begin(), h.audio().played.end(), "match3") == tiles / 3);
    EXPECT_EQ(h.audio().played.back(), "popup");  // the win screen opened

    auto* win = dynamic_cast<WinScreenController*>(game->winScreen.get());
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(h.StepUntil([&] { return !win->isAnimating(); }, 120));
    EXPECT_TRUE(win->IsOpen());
    EXPECT_EQ(win->txtLevel->text, "Level 1");
    EXPECT_EQ(win->txtScore->text, std::to_string(game->score));
    // The first level of the first chapter is won: the second one opens.
    const ChapterData& record = (*data.chapterDatas)[0];
    EXPECT_EQ(record.clearLevel, 0);
    EXPECT_EQ(record.unlockedLevel, 1);
    const auto& events = ApplicationController::Instance()->cachedFirebaseEvents;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].eventName, "gamestartchapter1_level1");
    EXPECT_EQ(events.back().eventName, "gameendchapter1_level1");

    h.Tap(win->nextButton->node());
    ASSERT_TRUE(h.StepUntil([&] { return Game() && Game() != game && Game()->levelStarted(); }, 300));
    EXPECT_EQ(data.levelPlaying, 1);
    EXPECT_EQ(Game()->levelText->text, "Level 2");
    EXPECT_TRUE(GameController::playing);
}

}  // namespace
}  // namespace kestrune
