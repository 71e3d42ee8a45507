// The shipped content: every shipped level deals a valid board in the play scene (every tile
// typed, whole triples, cover states as the level's own relation says), and the bot on the
// rules model plays it to a win or a loss, repeatably for a seed.
#include <gtest/gtest.h>

#include <map>

#include "app/SceneLoader.h"
#include "content/GameInformation.h"
#include "engine/core/Random.h"
#include "gameplay/GameController.h"
#include "gameplay/model/Simulation.h"
#include "tests/gameplay/GameplayFixture.h"

namespace kestrune::test {
namespace {

// Deals and plays the shipped levels through GameplaySimulator and checks the outcome against the
// level data, against a second run and against the separate rules model. ShippedLevels feeds the
// tests that walk the whole list: it pairs each level of the first chapter with -1 and each
// tutorial map with its index, and the tests pass that number on as the tutorialMap option. Scene
// runs draw on engine::Random, which is seeded by a static call, so the tests seed it right before
// each deal or run. PlayLevel on the model takes its seed as an argument instead.
std::vector<std::pair<std::shared_ptr<LevelInfo>, int>> ShippedLevels(GameInformation& catalogue) {
    std::vector<std::pair<std::shared_ptr<LevelInfo>, int>> out;
    for (const auto& level : catalogue.chapterInfos.at(0).levelInfos) out.emplace_back(level, -1);
    for (size_t i = 0; i < catalogue.tutorialMapInfos.size(); ++i)
        out.emplace_back(catalogue.tutorialMapInfos[i], static_cast<int>(i));
    return out;
}

// The game's play scene over the shipped catalogue.
class SimulatorTest : public GameplayTest {
protected:
    SimulatorTest() { loaded = catalogue->LoadCatalogue(KESTRUNE_SOURCE_DIR); }

    // Starts `level` in the play scene as the game would: a chapter level (tutorial done), or the
    // tutorial map `tutorialMap` with its own deal and flags.
    void DealLevel(const std::shared_ptr<LevelInfo>& level, int tutorialMap) {
        DataManager& data = DataManager::Instance();
        data.chapterPlaying = 0;
        data.levelPlaying = tutorialMap >= 0 ? tutorialMap : 0;
        data.finishTutorialMap2 = tutorialMap < 0;
        data.showedTutorial1 = tutorialMap != 0;
        data.showedTutorial2 = tutorialMap < 0;
        data.undoCount = data.hintCount = data.shuffleCount = 0;
        harness.LoadScene(SceneLoader::SceneGamePlay);
        game = harness.engine().activeScene()->root()->GetComponentInChildren<GameController>(true);
        ASSERT_NE(game, nullptr);
        game->levelOverride = level;
        spawner = game->mapSpawner.get();
        harness.Step(1);  // the level starts on the controller's first frame
    }

    bool loaded = false;
};

TEST_F(SimulatorTest, EveryShippedLevelDealsAValidBoard) {
    ASSERT_TRUE(loaded);
    auto levels = ShippedLevels(*catalogue);
    ASSERT_GE(levels.size(), 3u);
    for (auto& [level, tutorialMap] : levels) {
        engine::Random::Seed(1);
        DealLevel(level, tutorialMap);
        EXPECT_TRUE(game->lastDeal().problems.empty()) << level->assetPath;
        int dealt = 0;
        std::map<int, int> perType;
        for (const auto& h : spawner->tileControllers) {
            const TileController* t = h.get();
            if (!t || t->state == TileState::Empty) continue;
            ++dealt;
            ++perType[t->typeId()];
            const int rows = level->getLayerSize(t->layer).y;
            const bool covered = level->isTileCovered({t->pos.x, rows - 1 - t->pos.y}, t->layer);
            EXPECT_EQ(t->state, covered ? TileState::Covered : TileState::Revealed) << level->assetPath;
        }
        ASSERT_EQ(dealt, level->tileCount) << level->assetPath;
        for (const auto& [type, n] : perType) {
            EXPECT_GE(type, 0) << level->assetPath;
            EXPECT_EQ(n % 3, 0) << level->assetPath << " type " << type;
        }
    }
}

// The bot over the shipped levels on the rules model: every level (the tutorial maps with their
// own deals) ends in a win or a loss within the frame limit, a win without help items picks
// every tile, and the same seed plays the same game.
TEST_F(SimulatorTest, TheBotFinishesEveryShippedLevelRepeatably) {
    ASSERT_TRUE(loaded);
    const ChapterInfo& chapter = catalogue->chapterInfos.at(0);
    for (auto& [level, tutorialMap] : ShippedLevels(*catalogue))
        for (bool helpItems : {false, true}) {
            const std::string what = level->assetPath + (helpItems ? " with help items" : "");
            const LevelSetup setup = LevelSetup::Make(*level, chapter, catalogue->comboInfo, tutorialMap);
            ASSERT_TRUE(setup.playable()) << what;
            PlayPolicy policy;
            policy.useHelpItems = helpItems;
            const PlayResult first = PlayLevel(setup, policy, 42);
            EXPECT_FALSE(first.stuck) << what;
            EXPECT_NE(first.won, first.lost) << what;
            if (first.won && !helpItems) {
                EXPECT_EQ(first.picks, level->tileCount) << what;
            }
            const PlayResult again = PlayLevel(setup, policy, 42);
            EXPECT_EQ(again.won, first.won) << what;
            EXPECT_EQ(again.picks, first.picks) << what;
            EXPECT_EQ(again.score, first.score) << what;
            EXPECT_EQ(again.frames, first.frames) << what;
        }
}

TEST_F(SimulatorTest, ThreadsDoNotChangeTheFigures) {
    ASSERT_TRUE(loaded);
    auto& level = catalogue->chapterInfos.at(0).levelInfos.back();
    const LevelSetup setup = LevelSetup::Make(*level, catalogue->chapterInfos.at(0), catalogue->comboInfo);
    for (PlayPolicy::Kind kind : {PlayPolicy::Kind::Careful, PlayPolicy::Kind::Casual}) {
        PlayPolicy policy;
        policy.kind = kind;
        const SimulationSummary one = Simulate(setup, policy, 11, 200, 1);
        const SimulationSummary four = Simulate(setup, policy, 11, 200, 4);
        EXPECT_EQ(four.threads, 4);
        EXPECT_EQ(one.runs, 200);
        EXPECT_EQ(four.wins, one.wins);
        EXPECT_EQ(four.losses, one.losses);
        EXPECT_EQ(four.picks, one.picks);
    }
    // The casual player is the weaker one.
    PlayPolicy casual;
    casual.kind = PlayPolicy::Kind::Casual;
    EXPECT_LT(Simulate(setup, casual, 11, 200, 2).wins, Simulate(setup, {}, 11, 200, 2).wins);
}

}  // namespace
}  // namespace kestrune::test
