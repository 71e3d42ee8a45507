// The cover relation between layers and the level metrics, on levels built from cell lists:
// all three alternate types, odd layers over even ones and even over odd.
#include <gtest/gtest.h>

#include <array>

#include "content/LevelInfo.h"
#include "tests/content/TestImages.h"

namespace kestrune::test {
namespace {

using engine::Vec2Int;
using Positions = std::vector<Vec2Int>;

struct Figures {
    int tileCount;
    int reveal;
    int unHidden;
    std::array<int, 5> coveredBy;
    float difficulty;
    int actualSize;
};

struct LevelCase {
    const char* what;
    AlternateType type;
    int layers;
    std::vector<Cell> tiles;
    Figures expected;
};

std::vector<Cell> Block(int layer, int x0, int y0, int x1, int y1) {
    std::vector<Cell> cells;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cells.push_back({layer, x, y});
    return cells;
}

TEST(LevelMetrics, TableOfLevels) {
    const LevelCase cases[] = {
        // The four centre cells under one odd cell: it covers all four, each by one tile.
        {"Both: 2x2 under one",
         AlternateType::Both,
         2,
         Concat({Block(0, 3, 3, 4, 4), {{1, 3, 3}}}),
         {5, 1, 1, {1, 4, 0, 0, 0}, 0.5f, 3}},
        // Full 9x9 under a full 8x8: corners by 1, edges by 2, the inner 7x7 by 4.
        {"Both: full over full",
         AlternateType::Both,
         2,
         Concat({Full(0, {9, 9}), Full(1, {8, 8})}),
         {145, 64, 64, {64, 4, 28, 0, 49}, 32.f, 9}},
        // Even layer 2 over odd layer 1 over even layer 0, with an 8-column odd layer.
        {"Horizontal: full, full, one",
         AlternateType::Horizontal,
         3,
         Concat({Full(0, {9, 9}), Full(1, {8, 9}), {{2, 4, 4}}}),
         {154, 71, 73, {71, 20, 63, 0, 0}, 37.5f, 9}},
        // An 8-row odd layer: the bottom-row tile has only one cell above it.
        {"Vertical: bottom row",
         AlternateType::Vertical,
         2,
         {{0, 4, 0}, {1, 4, 0}},
         {2, 1, 1, {1, 1, 0, 0, 0}, 0.5f, 9}},
        // Odd layer 1 under even layer 2: its top-row cell (4, 7) lies under (4, 7) and (4, 8).
        {"Vertical: odd under even",
         AlternateType::Vertical,
         3,
         {{1, 4, 7}, {2, 4, 7}, {2, 4, 8}},
         {3, 2, 2, {2, 0, 1, 0, 0}, 1.f, 9}},
        // Layer 2 exactly over a layer-0 tile with nothing between: both count as uncovered.
        {"Both: gap layer", AlternateType::Both, 3, {{0, 4, 4}, {2, 4, 4}}, {2, 2, 0, {2, 0, 0, 0, 0}, -1.f, 1}},
        {"Both: no tiles", AlternateType::Both, 3, {}, {0, 0, 0, {0, 0, 0, 0, 0}, 0.f, 0}},
        {"Horizontal: one layer",
         AlternateType::Horizontal,
         1,
         Block(0, 2, 2, 6, 6),
         {25, 25, 0, {25, 0, 0, 0, 0}, -12.5f, 5}},
    };
    for (const LevelCase& c : cases) {
        LevelInfo level = MakeLevel(LevelImage(c.layers, c.tiles), c.type);
        const Figures& e = c.expected;
        EXPECT_EQ(level.tileCount, e.tileCount) << c.what;
        EXPECT_EQ(level.GetRevealTileCount(), e.reveal) << c.what;
        EXPECT_EQ(level.GetNumberOfUnHiddenAction(), e.unHidden) << c.what;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(level.numberOfTileBeingCoveredByXTile(k), e.coveredBy[static_cast<size_t>(k)])
                << c.what << " k=" << k;
        EXPECT_FLOAT_EQ(level.CalDifficulty(), e.difficulty) << c.what;
        EXPECT_EQ(level.getActualSize(), e.actualSize) << c.what;
    }
}

TEST(CoverRelation, BothLayoutCornersAndCentre) {
    LevelInfo level = MakeLevel(LevelImage(2, Concat({Full(0, {9, 9}), Full(1, {8, 8})})));
    // Only (7, 7) of the 8 x 8 layer lies over the corner (8, 8).
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({8, 8}, 0, 1), (Positions{{7, 7}}));
    EXPECT_EQ(level.coverTileCount({8, 8}, 0), 1);
    EXPECT_EQ(level.coverTileCount({4, 4}, 0), 4);
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({4, 4}, 0, 1), (Positions{{4, 4}, {4, 3}, {3, 4}, {3, 3}}));
    EXPECT_EQ(level.coverTileCount({0, 0}, 0), 1);
    // Looking down from the odd layer: P, P + (0, 1), P + (1, 0), P + (1, 1), in that order.
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({0, 0}, 1, 0), (Positions{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
}

TEST(CoverRelation, OddLayerTileUnderAFullEvenLayer) {
    LevelInfo level = MakeLevel(LevelImage(3, Concat({{{1, 0, 0}}, Full(2, {9, 9})})));
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({0, 0}, 1, 2), (Positions{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(level.coverTileCount({0, 0}, 1), 4);
    EXPECT_TRUE(level.isTileCovered({0, 0}, 1));
}

TEST(CoverRelation, HorizontalLayoutLooksSidewaysOnly) {
    // Layer 1 has tiles all around (3, 5); only (3, 5) and (2, 5) lie over layer 0's (3, 5).
    LevelInfo level = MakeLevel(
        LevelImage(3,
                   {{0, 3, 5}, {1, 2, 5}, {1, 3, 5}, {1, 4, 5}, {1, 3, 4}, {1, 3, 6}, {1, 2, 4}, {1, 2, 6}, {2, 3, 5}}),
        AlternateType::Horizontal);
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({3, 5}, 0, 1), (Positions{{3, 5}, {2, 5}}));
    EXPECT_EQ(level.coverTileCount({3, 5}, 0), 2);
    // (3, 6) of layer 1 lies under (3, 6) and (4, 6) of layer 2, not under (3, 5).
    EXPECT_FALSE(level.isTileCovered({3, 6}, 1));
    EXPECT_TRUE(level.isTileCovered({3, 5}, 1));
    EXPECT_TRUE(level.isTileCovered({2, 5}, 1));  // under (3, 5): P + (1, 0)
}

TEST(CoverRelation, VerticalLayoutLooksUpAndDownOnly) {
    LevelInfo level =
        MakeLevel(LevelImage(2, {{0, 4, 4}, {1, 4, 4}, {1, 4, 3}, {1, 3, 4}, {1, 5, 4}}), AlternateType::Vertical);
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({4, 4}, 0, 1), (Positions{{4, 4}, {4, 3}}));
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({4, 3}, 1, 0), (Positions{{4, 4}}));
}

TEST(CoverRelation, TopLayerIsNeverCovered) {
    LevelInfo level = MakeLevel(LevelImage(2, Concat({Full(0, {9, 9}), Full(1, {8, 8})})));
    EXPECT_FALSE(level.isTileCovered({3, 3}, 1));
    EXPECT_EQ(level.coverTileCount({3, 3}, 1), 0);
    EXPECT_TRUE(level.isTileCoveringOtherTiles({3, 3}, 1));
}

TEST(CoverRelation, SameParityMeansTheSameCell) {
    LevelInfo level = MakeLevel(LevelImage(3, {{0, 4, 4}, {2, 4, 4}, {2, 8, 8}}));
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({4, 4}, 0, 2), (Positions{{4, 4}}));
    EXPECT_EQ(level.getOverlapTileFromAnotherLayer({8, 8}, 0, 2), (Positions{{8, 8}}));
    EXPECT_TRUE(level.getOverlapTileFromAnotherLayer({3, 4}, 0, 2).empty());
    // Only the layer directly above counts.
    EXPECT_FALSE(level.isTileCovered({4, 4}, 0));
}

TEST(CoverRelation, PositionsAndLayersOffTheLevelAreEmptyNotFaults) {
    LevelInfo level = MakeLevel(LevelImage(2, Concat({Full(0, {9, 9}), Full(1, {8, 8})})));
    EXPECT_TRUE(level.getOverlapTileFromAnotherLayer({4, 4}, 0, 5).empty());
    EXPECT_TRUE(level.getOverlapTileFromAnotherLayer({4, 4}, -1, 0).empty());
    EXPECT_TRUE(level.getOverlapTileFromAnotherLayer({40, 4}, 0, 0).empty());
    EXPECT_TRUE(level.getOverlapTileFromAnotherLayer({-9, -9}, 1, 0).empty());
    EXPECT_FALSE(level.isTileCoveringOtherTiles({4, 4}, 0));  // nothing below layer 0
    EXPECT_FALSE(level.isTileCovered({4, 4}, 7));
    EXPECT_EQ(level.coverTileCount({4, 4}, -3), 0);
}

TEST(LevelMetrics, MetricsRebuildTheGridsButGridQueriesDoNot) {
    LevelInfo level = MakeLevel(LevelImage(1, {{0, 4, 4}}));
    level.levelImage = LevelImage(2, Concat({Full(0, {9, 9}), Full(1, {8, 8})}));
    EXPECT_EQ(level.getActualSize(), 1);  // still the old grids
    EXPECT_EQ(level.GetRevealTileCount(), 64);
    EXPECT_EQ(level.layerCount, 2);
    EXPECT_EQ(level.getActualSize(), 9);
}

TEST(LevelMetrics, DealLimitProblems) {
    struct Case {
        const char* what;
        int tiles, usedTypes, combo2, combo3, unknown;
        bool ok;
    };
    const Case cases[] = {
        {"valid", 27, 2, 4, 5, 27, true},
        {"not a multiple of 3", 28, 2, 0, 0, 0, false},
        {"no types", 27, 0, 0, 0, 0, false},
        {"more attempts than triples", 27, 2, 5, 5, 0, false},
        {"more question marks than tiles", 27, 2, 0, 0, 28, false},
        {"negative question marks", 27, 2, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        std::vector<Cell> cells;
        for (int i = 0; i < c.tiles; ++i) cells.push_back({i / 81, i % 9, (i % 81) / 9});
        LevelInfo level = MakeLevel(LevelImage(1 + (c.tiles - 1) / 81, cells));
        ASSERT_EQ(level.tileCount, c.tiles);
        level.usedTileTypeCount = c.usedTypes;
        level.minNumberOfTileComboStayOn2Layer = c.combo2;
        level.minNumberOfTileComboStayOn3Layer = c.combo3;
        level.unknownTileCount = c.unknown;
        EXPECT_EQ(level.DealLimitProblems().empty(), c.ok) << c.what;
    }
}

}  // namespace
}  // namespace kestrune::test
