// The think-time recorder in the game's own play scene: a level won there leaves its histograms
// in ThinkCountRecord.json beside the settings file, and the next level adds its own entry.
#include <gtest/gtest.h>

#include <numeric>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "data/DataManager.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/ThinkCountRecord.h"
#include "gameplay/TileController.h"
#include "gameplay/model/ModelBot.h"
#include "tests/support/TempFiles.h"
#include "ui/ScreenServices.h"

namespace kestrune::test {
namespace {

// Lets a bot win levels in the real scenes and checks the record file they leave against the
// number of tiles on the board. The fixture gives the engine a settings store in a temporary
// folder; Win loads the scene, taps to the win and returns the tile count; the test then reads the
// record from that same folder. Both wins share one store and one harness, so the second has to
// add to what the first wrote.
class ThinkScene : public ::testing::Test {
protected:
    // DataManager and OnSceneLoaded are static and outlive a test, so both are cleared before this
    // test's store is registered.
    ThinkScene() : store(dir / "settings.json") {
        DataManager::Unload();
        SceneLoader::OnSceneLoaded = {};
        h.engine().SetService<engine::SettingsStore>(&store);
        RegisterGameScenes(h.engine());
    }
    ~ThinkScene() override { DataManager::Unload(); }

    // Plays chapter 1's level `level` (0-based) to the win with the bot; returns its tile count.
    int Win(int level) {
        h.engine().LoadScene("Gameplay");
        DataManager& data = DataManager::Instance();
        data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
        data.chapterPlaying = 0;
        data.levelPlaying = level;
        h.Step(2);
        GameController* game = ScreenServices::PlayingGame();
        EXPECT_TRUE(game && game->levelStarted());
        if (!game) return 0;
        const int tiles = static_cast<int>(game->unpickedTiles.size());
        ModelBot bot(PlayPolicy{}, 1);
        // The cap ends the loop if the bot gets nowhere: 6 tiles allow 18 turns, and a turn that
        // finds no tile counts too.
        for (int taps = 0; !game->hasWon() && !game->hasLost() && taps < 3 * tiles; ++taps) {
            h.Advance(0.5);
            if (TileController* tile = game->TileAt(bot.ChooseTap(*game->rules()))) tile->OnClicked();
            // The bar has to be still before the next half second starts, or the picks would not
            // all land in bucket 0.
            h.StepUntil([&] { return !game->catSlotController->AnyTileMoving(); }, 120);
        }
        EXPECT_TRUE(h.StepUntil([&] { return game->hasWon(); }, 240)) << "level " << level + 1 << " was not won";
        return tiles;
    }

    // Order matters: the store's path is built from `dir`, and the harness, declared last, is
    // destroyed while the store it points to still exists.
    TempDir dir;
    engine::JsonFileSettingsStore store;
    engine::test::Harness h;
};

TEST_F(ThinkScene, WonLevelsLeaveTheirEntriesInTheDataFolder) {
    const int first = Win(0);
    ThinkCountRecord record;
    std::string error;
    ASSERT_TRUE(ThinkCountRecord::Load(dir / ThinkCountRecord::kFileName, record, &error)) << error;
    ASSERT_TRUE(record.levelRecords);
    ASSERT_EQ(record.levelRecords->size(), 1u);
    const std::vector<int> picks = *(*record.levelRecords)[0].pickTileThinkCounts;
    ASSERT_EQ(picks.size(), 11u);
    EXPECT_EQ(std::accumulate(picks.begin(), picks.end(), 0), first);
    EXPECT_EQ(picks[0], first);  // every pick half a second after the bar settled
    const auto& matches = *(*record.levelRecords)[0].match3ThinkCounts;
    // A match clears three tiles, so a win over 12 tiles must have counted 4 matches.
    EXPECT_EQ(std::accumulate(matches.begin(), matches.end(), 0), first / 3);

    const int second = Win(1);
    ASSERT_TRUE(ThinkCountRecord::Load(dir / ThinkCountRecord::kFileName, record, &error)) << error;
    ASSERT_EQ(record.levelRecords->size(), 2u);
    EXPECT_EQ((*record.levelRecords)[0].pickTileThinkCounts, picks);
    const auto& next = *(*record.levelRecords)[1].pickTileThinkCounts;
    EXPECT_EQ(std::accumulate(next.begin(), next.end(), 0), second);
}

}  // namespace
}  // namespace kestrune::test
