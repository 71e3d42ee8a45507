// The headless game of the designers' tools on the shipped content: every shipped level deals a
// valid board (every tile typed, whole triples, cover states as the level's own relation says)
// and the bot plays it to a win or a loss, repeatably for a seed.
#include <gtest/gtest.h>

#include <map>

#include "content/GameInformation.h"
#include "engine/core/Random.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplaySimulator.h"
#include "gameplay/model/Simulation.h"

namespace kestrune {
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

TEST(SimulatorTest, EveryShippedLevelDealsAValidBoard) {
    GameplaySimulator sim(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(sim.ok());
    auto levels = ShippedLevels(sim.catalogue());
    // Guards the loop below, which would pass without checking anything if the catalogue came up
    // empty.
    ASSERT_GE(levels.size(), 3u);
    for (auto& [level, tutorialMap] : levels) {
        GameplaySimulator::Options options;
        options.tutorialMap = tutorialMap;
        // Seeding inside the loop keeps a level's deal independent of how many random numbers the
        // levels before it used.
        engine::Random::Seed(1);
        const GameplaySimulator::Deal deal = sim.DealLevel(level, options);
        EXPECT_TRUE(deal.problems.empty()) << level->assetPath;
        ASSERT_EQ(static_cast<int>(deal.tiles.size()), level->tileCount) << level->assetPath;
        std::map<int, int> perType;
        for (const auto& t : deal.tiles) {
            ++perType[t.type];
            // Dealt positions count rows from the opposite end to isTileCovered, so y is flipped
            // within the tile's own layer: with 9 rows, y 0 becomes 8 and y 8 becomes 0.
            const int rows = level->getLayerSize(t.layer).y;
            const bool covered = level->isTileCovered({t.pos.x, rows - 1 - t.pos.y}, t.layer);
            EXPECT_EQ(t.state, covered ? TileState::Covered : TileState::Revealed) << level->assetPath;
        }
        for (const auto& [type, n] : perType) {
            EXPECT_GE(type, 0) << level->assetPath;
            // The bar clears tiles by threes, so a type with, say, 4 tiles would leave one that
            // can never be cleared.
            EXPECT_EQ(n % 3, 0) << level->assetPath << " type " << type;
        }
    }
}

TEST(SimulatorTest, TheBotFinishesEveryShippedLevelRepeatably) {
    GameplaySimulator sim(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(sim.ok());
    for (auto& [level, tutorialMap] : ShippedLevels(sim.catalogue()))
        for (bool helpItems : {false, true}) {
            GameplaySimulator::Options options;
            options.tutorialMap = tutorialMap;
            options.useHelpItems = helpItems;
            engine::Random::Seed(42);
            const GameplaySimulator::Run first = sim.Play(level, options);
            EXPECT_FALSE(first.stuck) << level->assetPath;
            // Exactly one flag must be set: both false would be a run without a result, both true
            // a contradiction.
            EXPECT_NE(first.won, first.lost) << level->assetPath;
            // Without help items a win takes one pick per tile. An undo puts a tile back on the
            // board to be picked again, so with help items the count is not compared.
            if (first.won && !helpItems) {
                EXPECT_EQ(first.picks, level->tileCount) << level->assetPath;
            }
            // The first run has advanced the shared generator, so it must return to the same start
            // before the second.
            engine::Random::Seed(42);
            const GameplaySimulator::Run again = sim.Play(level, options);
            EXPECT_EQ(again.won, first.won) << level->assetPath;
            EXPECT_EQ(again.picks, first.picks) << level->assetPath;
            EXPECT_EQ(again.score, first.score) << level->assetPath;
        }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// The bot on the rules model is the bot of the components: for the same seed, every shipped
// level plays to the same end with the same picks, help items and score, with and without
// help items.
TEST(SimulatorTest, TheModelsBotPlaysAsTheComponentsBot) {
    GameplaySimulator sim(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(sim.ok());
    for (auto& [level, tutorialMap] : ShippedLevels(sim.catalogue()))
        for (bool helpItems : {false, true})
            for (std::uint32_t seed : {1u, 2u, 3u}) {
                GameplaySimulator::Options options;
                options.tutorialMap = tutorialMap;
                options.useHelpItems = helpItems;
                engine::Random::Seed(seed);
                const GameplaySimulator::Run scene = sim.Play(level, options);
                const LevelSetup setup = LevelSetup::Make(*level, sim.catalogue().chapterInfos.at(0),
                                                          sim.catalogue().comboInfo, tutorialMap);
                PlayPolicy policy;
                policy.useHelpItems = helpItems;
                // The model receives the seed directly and does not depend on the state the scene
                // run left in engine::Random.
                const PlayResult model = PlayLevel(setup, policy, seed);
                const std::string what =
                    level->assetPath + (helpItems ? " with help items" : "") + ", seed " + std::to_string(seed);
                EXPECT_EQ(model.won, scene.won) << what;
                EXPECT_EQ(model.lost, scene.lost) << what;
                EXPECT_EQ(model.picks, scene.picks) << what;
                EXPECT_EQ(model.undos, scene.undos) << what;
                EXPECT_EQ(model.hints, scene.hints) << what;
                EXPECT_EQ(model.shuffles, scene.shuffles) << what;
                EXPECT_EQ(model.score, scene.score) << what;
                // Equal frames ask for more than an equal result: the model must also keep the
                // same timing as the components.
                EXPECT_EQ(model.frames, scene.frames) << what;
            }
}

TEST(SimulatorTest, ThreadsDoNotChangeTheFigures) {
    GameplaySimulator sim(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(sim.ok());
    auto& level = sim.catalogue().chapterInfos.at(0).levelInfos.back();
    const LevelSetup setup = LevelSetup::Make(*level, sim.catalogue().chapterInfos.at(0), sim.catalogue().comboInfo);
    for (PlayPolicy::Kind kind : {PlayPolicy::Kind::Careful, PlayPolicy::Kind::Casual}) {
        PlayPolicy policy;
        policy.kind = kind;
        const SimulationSummary one = Simulate(setup, policy, 11, 200, 1);
        const SimulationSummary four = Simulate(setup, policy, 11, 200, 4);
        // Shows that four threads were really used; otherwise the comparisons below could be
        // between two single-threaded runs.
        EXPECT_EQ(four.threads, 4);
        EXPECT_EQ(one.runs, 200);
        EXPECT_EQ(four.wins, one.wins);
        EXPECT_EQ(four.losses, one.losses);
        EXPECT_EQ(four.picks, one.picks);
    }
    // The casual player is the weaker one.
    PlayPolicy casual;
    casual.kind = PlayPolicy::Kind::Casual;
    // Both sides use the same number of runs, so the win counts compare directly; the strict
    // less-than means a tie fails too.
    EXPECT_LT(Simulate(setup, casual, 11, 200, 2).wins, Simulate(setup, {}, 11, 200, 2).wins);
}

}  // namespace
}  // namespace kestrune
