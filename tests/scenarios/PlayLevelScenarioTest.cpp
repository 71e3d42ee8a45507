// Whole flows through the real play scene: a player past the tutorial opens the first level of
// the first chapter, taps tiles (through the pointer, as in the window) until the board and the
// bar are empty, sees the win screen, and goes on to the next level with its Next button.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ApplicationController.h"
#include "app/BenchmarkTaps.h"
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
#include "services/FirebaseInit.h"
#include "tutorial/TutorialController.h"
#include "ui/ScreenServices.h"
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

    GameController* Game() { return ScreenServices::PlayingGame(); }

    // A tile the player can hit: its centre is not under a tile of a higher layer.
    [[nodiscard]] bool Hittable(TileController* tile) {
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(tile->node()));
        return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
    }
    // The bot's choice when it can be hit, else the first revealed tile that can.
    TileController* NextTap(ModelBot& bot) {
        if (TileController* t = Game()->TileAt(bot.ChooseTap(*Game()->rules())); t && Hittable(t)) return t;
        for (const auto& h : Game()->unpickedTiles)
            if (h && h->state == TileState::Revealed && Hittable(h.get())) return h.get();
        return nullptr;
    }

    // Taps the bot's tiles until the level is won (or `maxTaps` taps).
    void PlayToTheWin(int maxTaps) {
        GameController* game = Game();
        ModelBot bot(PlayPolicy{}, 1);
        for (int taps = 0; !game->hasWon() && !game->hasLost() && taps < maxTaps; ++taps) {
            if (game->unpickedTiles.empty()) break;
            TileController* tile = NextTap(bot);
            ASSERT_NE(tile, nullptr);
            h.Tap(tile->node());
            h.StepUntil([&] { return !game->catSlotController->AnyTileMoving(); }, 120);
        }
        ASSERT_TRUE(h.StepUntil([&] { return game->hasWon(); }, 240)) << "the level was not won";
    }
    // Taps the Next button of the open win screen and waits for the next level to start.
    void Next() {
        GameController* game = Game();
        auto* win = dynamic_cast<WinScreenController*>(game->winScreen.get());
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(h.StepUntil([&] { return win->IsOpen() && !win->isAnimating(); }, 120));
        const int starts = DataManager::Instance().playCount;
        h.Tap(win->nextButton->node());
        // The new level (every start counts a play), once the fade overlay is gone again.
        ASSERT_TRUE(h.StepUntil(
            [&] {
                return DataManager::Instance().playCount == starts + 1 && Game() && Game()->levelStarted() &&
                       !SceneLoader::isLoading();
            },
            300));
    }

    // Taps the highlighted target of every tutorial step until the steps are over.
    void FollowTheTutorial() {
        engine::Node* overlay = h.engine().activeScene()->root()->FindDescendant("ForceClick");
        ASSERT_NE(overlay, nullptr);
        const auto running = [this] {
            const GameController* game = Game();
            const TutorialScreen* tutorial = game ? game->tutorialController.get() : nullptr;
            return tutorial && tutorial->running();
        };
        ASSERT_TRUE(h.StepUntil(running, 120));
        while (running()) {
            if (!h.StepUntil([&] { return overlay->activeInHierarchy() || !running(); }, 600)) {
                FAIL() << "no step came";
                return;
            }
            if (!running()) break;
            h.Tap(overlay->FindChild("FocusedRect"));
            h.Step(2);
        }
    }
    // The tutorial forces the tap on the open win screen's Next; the next level starts.
    void TapTheForcedNext() {
        engine::Node* overlay = h.engine().activeScene()->root()->FindDescendant("ForceClick");
        ASSERT_TRUE(h.StepUntil([&] { return overlay->activeInHierarchy(); }, 300));
        const int starts = DataManager::Instance().playCount;
        h.Tap(overlay->FindChild("FocusedRect"));
        ASSERT_TRUE(h.StepUntil(
            [&] {
                return DataManager::Instance().playCount == starts + 1 && Game() && Game()->levelStarted() &&
                       !SceneLoader::isLoading();
            },
            300));
    }

    engine::test::Harness h;
};

// `kestrune --benchmark-taps`: its taps reach the tiles through the pointer, one every 12
// frames, and play the level to its end.
TEST_F(PlayLevelScenario, TheBenchmarksTapsPlayALevelToTheWin) {
    h.engine().LoadScene("Gameplay");
    DataManager& data = DataManager::Instance();
    data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    data.chapterPlaying = 0;
    data.levelPlaying = 0;
    h.Step(2);
    GameController* game = Game();
    ASSERT_NE(game, nullptr);
    const int tiles = static_cast<int>(game->unpickedTiles.size());
    BenchmarkTaps taps(h.ui());
    std::int64_t frame = 0;
    for (; frame < 40 * tiles && !game->hasWon() && !game->hasLost(); ++frame) {
        taps.BeforeFrame(frame);
        h.Step();
    }
    EXPECT_TRUE(game->hasWon()) << taps.taps() << " taps in " << frame << " frames";
    EXPECT_EQ(taps.taps(), tiles) << "a tap that missed its tile";
}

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

    ModelBot bot(PlayPolicy{}, 1);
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
    // The score counts up to the level's own.
    EXPECT_TRUE(h.StepUntil([&] { return win->txtScore->text == std::to_string(game->score()); }, 120))
        << win->txtScore->text;
    // The first level of the first chapter is won: the second one opens.
    const ChapterData& record = (*data.chapterDatas)[0];
    EXPECT_EQ(record.clearLevel, 0);
    EXPECT_EQ(record.unlockedLevel, 1);
    // The win is stored by then, without a pause or a quit: killing the game now keeps it.
    const std::string stored = h.settings().GetString(DataManager::dataKey);
    EXPECT_NE(stored.find(R"({"id":0,"unlocked":true,"unlockedLevel":1,"clearLevel":0})"), std::string::npos) << stored;
    // The engine's analytics service hears every event at once.
    auto* analytics = dynamic_cast<MemoryAnalyticsService*>(FirebaseInit::Instance()->engineAnalytics.get());
    ASSERT_NE(analytics, nullptr);
    const auto& events = analytics->events;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].name, "gamestartchapter1_level1");
    EXPECT_EQ(events.back().name, "gameendchapter1_level1");

    Next();
    EXPECT_EQ(data.levelPlaying, 1);
    EXPECT_EQ(Game()->levelText->text, "Level 2");
    EXPECT_TRUE(Game()->playing());
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// A new player: the first tutorial map, then the second (dealt as the tutorial teaches it), then
// the first level of the first chapter. The tutorial's steps take the taps on their highlighted
// targets; the rest of each map is played freely, and its Next is a forced tap too.
TEST_F(PlayLevelScenario, NewPlayerThroughBothTutorialMapsIntoTheFirstLevel) {
    h.engine().LoadScene("Gameplay");
    h.Step(2);
    DataManager& data = DataManager::Instance();
    ASSERT_FALSE(data.finishTutorialMap2);
    EXPECT_EQ(Game()->levelText->text, "tutorial 1");
    EXPECT_FALSE(Game()->btnPause->activeSelf());
    EXPECT_FALSE(data.showedTutorial1) << "the lesson is not given yet";
    FollowTheTutorial();
    EXPECT_TRUE(data.showedTutorial1);
    PlayToTheWin(40);
    TapTheForcedNext();
    EXPECT_EQ(data.levelPlaying, 1);
    EXPECT_EQ(Game()->levelText->text, "tutorial 2");
    // Map 2's deal: its two layer-2 tiles and the first layer-1 tile make one triple.
    std::vector<TileController*> layer2;
    TileController* firstOnLayer1 = nullptr;
    for (const auto& t : Game()->unpickedTiles) {
        if (t->layer == 2) layer2.push_back(t.get());
        if (t->layer == 1 && !firstOnLayer1) firstOnLayer1 = t.get();
    }
    ASSERT_GE(layer2.size(), 2u);
    ASSERT_NE(firstOnLayer1, nullptr);
    EXPECT_EQ(layer2[0]->typeId(), layer2[1]->typeId());
    EXPECT_EQ(firstOnLayer1->typeId(), layer2[0]->typeId());
    EXPECT_FALSE(data.showedTutorial2);
    FollowTheTutorial();
    EXPECT_TRUE(data.showedTutorial2);
    PlayToTheWin(60);
    TapTheForcedNext();
    EXPECT_TRUE(data.finishTutorialMap2);
    EXPECT_EQ(data.chapterPlaying, 0);
    EXPECT_EQ(data.levelPlaying, 0);
    EXPECT_EQ(Game()->levelText->text, "Level 1");
    EXPECT_TRUE(Game()->btnPause->activeSelf());
}

// Pause and go on with the back key; then fill the bar without a triple: the lose screen opens,
// and "Try again" plays the same level anew.
TEST_F(PlayLevelScenario, PauseThenLoseThenTryAgain) {
    h.engine().LoadScene("Gameplay");
    DataManager& data = DataManager::Instance();
    data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    data.levelPlaying = 5;
    h.Step(2);
    GameController* game = Game();
    ASSERT_TRUE(game->levelStarted());

    h.Tap(game->btnPause.get());
    h.Advance(0.5);
    EXPECT_FALSE(game->playing()) << "play stops once the pause screen is in";
    h.TapKey(engine::Key::Escape);
    h.Advance(0.5);
    EXPECT_TRUE(game->playing());

    // Never a third tile of a type: the seventh tile fills the bar.
    for (int taps = 0; taps < 7 && !game->hasLost(); ++taps) {
        TileController* pick = nullptr;
        for (const auto& t : game->unpickedTiles)
            if (t->state == TileState::Revealed && game->catSlotController->CountOfType(t->typeId()) < 2 &&
                Hittable(t.get())) {
                pick = t.get();
                break;
            }
        ASSERT_NE(pick, nullptr) << "no tile left that avoids a triple";
        h.Tap(pick->node());
        h.StepUntil([&] { return !game->catSlotController->AnyTileMoving(); }, 120);
    }
    ASSERT_TRUE(game->hasLost());
    EXPECT_FALSE(game->playing());
    const int starts = data.playCount;
    engine::Node* lose = h.engine().activeScene()->root()->FindDescendant("PopupLose");
    ASSERT_TRUE(h.StepUntil([&] { return lose->activeSelf(); }, 60));
    h.Advance(3.2);  // the revival offer runs out: replay and menu come up
    h.Tap(lose->FindDescendant("ReplayButton"));
    ASSERT_TRUE(h.StepUntil([&] { return data.playCount == starts + 1 && Game() && Game()->levelStarted(); }, 300));
    EXPECT_EQ(data.levelPlaying, 5);
    EXPECT_TRUE(Game()->playing());
}

}  // namespace
}  // namespace kestrune
