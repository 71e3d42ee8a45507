// A game played through the real play scene, its analytics on their real path (the application
// controller, the services, the mobile service's files) and uploaded to a real ClickHouse server
// at quit: the server then holds every event of the files once, with the game's version and the
// install's id, and its summary is the files' summary. With "Share play data" off, nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "data/DataManager.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "gameplay/model/ModelBot.h"
#include "services/FirebaseInit.h"
#include "services/GameVersion.h"
#include "services/PlayDataSharing.h"
#include "tests/services/ClickHouseFixture.h"
#include "ui/ScreenServices.h"

namespace kestrune::test {
namespace {

class ClickHousePlayedGame : public ClickHouseTest {
protected:
    void SetUp() override {
        ClickHouseTest::SetUp();
        ::setenv("KESTRUNE_ANALYTICS_URL", server.url().c_str(), 1);
        DataManager::Unload();
        FirebaseInit::ResetRunState();
        SceneLoader::OnSceneLoaded = {};
    }
    void TearDown() override {
        ::unsetenv("KESTRUNE_ANALYTICS_URL");
        DataManager::Unload();
        FirebaseInit::ResetRunState();
    }

    // A run of the game on the data folder: the first level of the first chapter won by the bot,
    // then the run's end (the engine goes, as at quit).
    void PlayTheFirstLevel(engine::JsonFileSettingsStore& store, const std::function<void()>& atTheStart = {}) {
        engine::test::Harness h;
        h.engine().SetService<engine::SettingsStore>(&store);
        RegisterGameScenes(h.engine());
        h.engine().LoadScene("Gameplay");
        DataManager& data = DataManager::Instance();
        data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
        data.chapterPlaying = 0;
        data.levelPlaying = 0;
        h.Step(2);
        GameController* game = ScreenServices::PlayingGame();
        ASSERT_TRUE(game && game->levelStarted());
        ASSERT_NE(FirebaseInit::Instance()->analyticsUpload, nullptr) << "the address from the environment";
        if (atTheStart) atTheStart();
        const int tiles = static_cast<int>(game->unpickedTiles.size());
        ModelBot bot(PlayPolicy{}, 1);
        for (int taps = 0; !game->hasWon() && !game->hasLost() && taps < 3 * tiles; ++taps) {
            h.Advance(0.5);
            if (TileController* tile = game->TileAt(bot.ChooseTap(*game->rules()))) tile->OnClicked();
            h.StepUntil([&] { return !game->catSlotController->AnyTileMoving(); }, 120);
        }
        ASSERT_TRUE(h.StepUntil([&] { return game->hasWon(); }, 240));
        h.Advance(2);  // the mobile service's queue is sent on
        DataManager::Save();
    }

    std::filesystem::path file = dir / "analytics-mobile.jsonl";
};

TEST_F(ClickHousePlayedGame, TheEventsOfAPlayedGameReachTheServerOnceAtQuit) {
    SetUpTable();
    engine::JsonFileSettingsStore store(dir / "settings.json");
    PlayTheFirstLevel(store);
    size_t events = 0;
    const std::set<std::string> ids = FileIds(file, &events);
    ASSERT_GE(events, 2u);
    EXPECT_EQ(ServerIdSet(), ids);
    EXPECT_EQ(ServerRows(), static_cast<long long>(events));
    EXPECT_EQ(server.Query("SELECT uniqExact(id) FROM kestrune.events WHERE name = 'gameendchapter1_level1' AND "
                           "chapter = 1 AND level = 1 FORMAT TabSeparated"),
              "1\n");
    const std::string installId = store.GetString(PlayDataSharing::kInstallIdKey);
    EXPECT_EQ(installId.size(), 32u);
    EXPECT_EQ(server.Query("SELECT DISTINCT version, install_id FROM kestrune.events FORMAT TabSeparated"),
              std::string(GameVersion()) + "\t" + installId + "\n");
    const ToolRun fromFiles = Tool("analytics summary --json '" + file.string() + "'");
    const ToolRun fromServer = Tool("analytics summary --json --clickhouse " + server.url());
    ASSERT_EQ(fromServer.status, 0) << fromServer.err;
    EXPECT_EQ(fromServer.out, fromFiles.out);
    EXPECT_NE(fromServer.out.find("\"gameendchapter1_level1\": 1"), std::string::npos) << fromServer.out;

    // A second run sends only its own events: the first run's are behind the stored cursor.
    DataManager::Unload();
    FirebaseInit::ResetRunState();
    PlayTheFirstLevel(store);
    EXPECT_EQ(ServerRows(), static_cast<long long>(FileIds(file).size()));
    EXPECT_EQ(ServerIdSet(), FileIds(file));
}

TEST_F(ClickHousePlayedGame, WithSharingOffNothingIsSent) {
    SetUpTable();
    engine::JsonFileSettingsStore store(dir / "settings.json");
    // Switched off in the settings during the game: what waits is dropped, the start included.
    PlayTheFirstLevel(store, [] { PlayDataSharing::Set(false); });
    EXPECT_EQ(store.GetInt(PlayDataSharing::kKey, 1), 0);
    // And the next run, off from its start.
    DataManager::Unload();
    FirebaseInit::ResetRunState();
    PlayTheFirstLevel(store);
    EXPECT_GE(FileIds(file).size(), 4u) << "the game's own files are kept";
    EXPECT_EQ(ServerRows(), 0);
}

}  // namespace
}  // namespace kestrune::test
