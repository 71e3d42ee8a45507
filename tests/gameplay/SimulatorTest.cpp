// The headless game of the designers' tools on the shipped content: every shipped level deals a
// valid board (every tile typed, whole triples, cover states as the level's own relation says)
// and the bot plays it to a win or a loss, repeatably for a seed.
#include <gtest/gtest.h>

#include <map>

#include "content/GameInformation.h"
#include "engine/core/Random.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplaySimulator.h"

namespace kestrune {
namespace {

std::vector<std::pair<std::shared_ptr<LevelInfo>, int>> ShippedLevels(GameInformation& catalogue) {
    std::vector<std::pair<std::shared_ptr<LevelInfo>, int>> out;
    for (const auto& level : catalogue.chapterInfos.at(0).levelInfos) out.emplace_back(level, -1);
    for (size_t i = 0; i < catalogue.tutorialMapInfos.size(); ++i) out.emplace_back(catalogue.tutorialMapInfos[i], static_cast<int>(i));
    return out;
}

TEST(SimulatorTest, EveryShippedLevelDealsAValidBoard) {
    GameplaySimulator sim(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(sim.ok());
    auto levels = ShippedLevels(sim.catalogue());
    ASSERT_GE(levels.size(), 3u);
    for (auto& [level, tutorialMap] : levels) {
        GameplaySimulator::Options options;
        options.tutorialMap = tutorialMap;
        engine::Random::Seed(1);
        const GameplaySimulator::Deal deal = sim.DealLevel(level, options);
        EXPECT_TRUE(deal.problems.empty()) << level->assetPath;
        ASSERT_EQ(static_cast<int>(deal.tiles.size()), level->tileCount) << level->assetPath;
        std::map<int, int> perType;
        for (const auto& t : deal.tiles) {
            ++perType[t.type];
            const int rows = level->getLayerSize(t.layer).y;
            const bool covered = level->isTileCovered({t.pos.x, rows - 1 - t.pos.y}, t.layer);
            EXPECT_EQ(t.state, covered ? TileState::Covered : TileState::Revealed) << level->assetPath;
        }
        for (const auto& [type, n] : perType) {
            EXPECT_GE(type, 0) << level->assetPath;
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
            EXPECT_NE(first.won, first.lost) << level->assetPath;
            if (first.won && !helpItems) {
                EXPECT_EQ(first.picks, level->tileCount) << level->assetPath;
            }
            engine::Random::Seed(42);
            const GameplaySimulator::Run again = sim.Play(level, options);
            EXPECT_EQ(again.won, first.won) << level->assetPath;
            EXPECT_EQ(again.picks, first.picks) << level->assetPath;
            EXPECT_EQ(again.score, first.score) << level->assetPath;
        }
}

}  // namespace
}  // namespace kestrune
