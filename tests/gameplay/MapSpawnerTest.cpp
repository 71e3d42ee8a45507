// Building the board: containers and tiles per cell, the row order, draw order, the 3D offset,
// the tile-count check, question marks, and the level start's deal on the real tiles.
#include <map>

#include "GameplayFixture.h"
#include "engine/ui/GridLayoutGroup.h"

namespace kestrune::test {
namespace {

const Layers kThreeLayers = {
    {"#########", "#########", "#########", ".........", ".........", ".........", ".........", ".........",
     "........."},
    {"########", "########", "........", "........", "........", "........", "........", "........"},
    {"#########", "##.......", ".........", ".........", ".........", ".........", ".........", ".........",
     "........."},
};

class MapSpawnerTest : public GameplayTest {};

TEST_F(MapSpawnerTest, OneTileObjectPerCellTopLayerFirst) {
    SetChapter({MakeLevel(kThreeLayers)});
    PlayChapterLevel(0, 0);
    StartLevel();
    ASSERT_EQ(spawner->layers.size(), 3u);
    // 81 + 64 + 81 cells, empty ones included, top layer first.
    ASSERT_EQ(spawner->tileControllers.size(), 226u);
    EXPECT_EQ(spawner->tileControllers.front()->layer, 2);
    EXPECT_EQ(spawner->tileControllers.back()->layer, 0);
    EXPECT_EQ(spawner->tileControllerRevealedInLayers.size(), 3u);
    // The top layer is drawn last: layer 0's container is the first sibling.
    EXPECT_EQ(spawner->layers[0]->GetSiblingIndex(), 2);
    EXPECT_EQ(spawner->layers[2]->GetSiblingIndex(), 0);
    // Odd layers lay their cells out in 8 columns.
    EXPECT_EQ(spawner->layers[1]->GetComponent<engine::GridLayoutGroup>()->constraintCount, 8);
    EXPECT_EQ(game->unpickedTiles.size(), 27u + 16u + 11u);
}

TEST_F(MapSpawnerTest, ResetDestroysTheBoardButKeepsTheLayerLists) {
    SetChapter({MakeLevel(kThreeLayers)});
    PlayChapterLevel(0, 0);
    StartLevel();
    std::vector<engine::Handle<engine::Node>> containers = spawner->layers;
    const size_t lists = spawner->tileControllerRevealedInLayers.size();
    spawner->Reset();
    EXPECT_TRUE(spawner->layers.empty());
    EXPECT_TRUE(spawner->tileControllers.empty());
    EXPECT_EQ(spawner->tileControllerRevealedInLayers.size(), lists);
    for (const auto& c : containers) EXPECT_FALSE(c) << "a layer container outlived Reset";
}

TEST_F(MapSpawnerTest, TheImagesTopRowIsTheBoardsTopRow) {
    SetChapter({MakeLevel({{"###......", ".........", ".........", ".........", ".........", ".........", ".........",
                            ".........", "........."}})});
    PlayChapterLevel(0, 0);
    StartLevel();
    // The level's grid row 8 (the image's top pixel row) holds the tiles...
    EXPECT_EQ(game->levelInfo()->layerMatrixList[0](8, 0), 1);
    // ...and the board shows them in row 0.
    for (int x = 0; x < 3; ++x) EXPECT_NE(At(0, x, 0)->state, TileState::Empty);
    EXPECT_EQ(At(0, 0, 8)->state, TileState::Empty);
}

TEST_F(MapSpawnerTest, DisplayIn3DMovesHigherLayersUpAndLeft) {
    catalogue->_3DTranslateOffset = 10;
    Layers four = {kThreeLayers[0], kThreeLayers[1], kThreeLayers[2], kThreeLayers[1]};
    four[3][0] = "######..";  // 27 + 16 + 11 + 6 tiles
    four[3][1] = "........";
    auto level = MakeLevel(four);
    level->displayIn3D = true;
    SetChapter({level});
    PlayChapterLevel(0, 0);
    StartLevel();
    ASSERT_EQ(spawner->layers.size(), 4u);
    // layers[0] is layer 3.
    EXPECT_EQ(spawner->layers[3]->anchoredPosition, (engine::Vec2{0, 0}));
    EXPECT_EQ(spawner->layers[2]->anchoredPosition, (engine::Vec2{-10, 10}));
    EXPECT_EQ(spawner->layers[0]->anchoredPosition, (engine::Vec2{-30, 30}));
}

TEST_F(MapSpawnerTest, TileCountNotAMultipleOfThreeBuildsNoBoard) {
    SetChapter({MakeLevel({{"##.......", ".........", ".........", ".........", ".........", ".........", ".........",
                            ".........", "........."}})});
    PlayChapterLevel(0, 0);
    StartLevel();
    EXPECT_TRUE(harness.log().Contains("Tile count is not divisible by 3", engine::LogLevel::Error));
    EXPECT_TRUE(spawner->tileControllers.empty());
    EXPECT_TRUE(game->unpickedTiles.empty());
    EXPECT_TRUE(game->playing());  // the level start goes on with a board that cannot be finished
    harness.Step(5);
}

TEST_F(MapSpawnerTest, QuestionMarksGoToCoveredAndRevealedTilesAlike) {
    auto level = MakeLevel(kThreeLayers);
    level->unknownTileCount = 20;
    SetChapter({level});
    PlayChapterLevel(0, 0);
    int covered = 0, revealed = 0;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        harness.Seed(seed);
        StartLevel();
        int unknown = 0;
        for (TileController* t : Board())
            if (t->unknown) {
                ++unknown;
                (t->state == TileState::Covered ? covered : revealed) += 1;
            }
        EXPECT_EQ(unknown, 20);
    }
    EXPECT_GT(covered, 0);
    EXPECT_GT(revealed, 0);
}

TEST_F(MapSpawnerTest, MoreQuestionMarksThanTilesIsAnError) {
    auto level = MakeLevel({{"###......", ".........", ".........", ".........", ".........", ".........", ".........",
                             ".........", "........."}});
    level->unknownTileCount = 5;
    SetChapter({level});
    PlayChapterLevel(0, 0);
    StartLevel();
    EXPECT_TRUE(harness.log().Contains("question-mark tiles", engine::LogLevel::Error));
    for (TileController* t : Board()) EXPECT_TRUE(t->unknown);
}

// The deal runs after the cover refresh, so a planted triple's third tile lies under a higher
// tile at the start of the level; planted tiles leave the layer lists.
TEST_F(MapSpawnerTest, PlantedTriplesOnTheRealBoard) {
    auto level = MakeLevel(kThreeLayers);
    level->usedTileTypeCount = 3;
    level->minNumberOfTileComboStayOn3Layer = 3;
    level->minNumberOfTileComboStayOn2Layer = 2;
    SetChapter({level}, 6);
    PlayChapterLevel(0, 0);
    StartLevel();
    const TileDeal& deal = game->lastDeal();
    EXPECT_TRUE(deal.problems.empty());
    EXPECT_EQ(deal.plantedOn3Layers, 3);
    std::map<int, int> perType;
    for (TileController* t : Board()) {
        ASSERT_NE(t->info, nullptr);
        ++perType[t->typeId()];
    }
    EXPECT_EQ(perType.size(), 3u);
    for (auto& [type, n] : perType) EXPECT_EQ(n % 3, 0);
    size_t listed = 0;
    for (const auto& list : spawner->tileControllerRevealedInLayers) listed += list.size();
    const int planted = 3 * (deal.plantedOn3Layers + deal.plantedOn2Layers);
    EXPECT_EQ(listed + static_cast<size_t>(planted), Board().size());
}

}  // namespace
}  // namespace kestrune::test
