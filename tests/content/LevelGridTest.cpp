// Level image -> layer grids: widths, layer sizes per alternate type, the grey rule, row order,
// per-layer counts and the centred window size.
#include <gtest/gtest.h>

#include "content/LevelInfo.h"
#include "tests/content/TestImages.h"

namespace kestrune::test {
namespace {

using engine::Rgba8;
using engine::Vec2Int;

// The layer count is the width divided by 9 in whole numbers: 17 gives 1, and 20 gives 2 with
// columns 18 and 19 left unread.
TEST(LevelGrid, LayerCountFollowsWholeBandsOnly) {
    struct Case {
        int width;
        int layers;
    };
    for (Case c : {Case{0, 0}, Case{8, 0}, Case{9, 1}, Case{17, 1}, Case{18, 2}, Case{20, 2}, Case{27, 3}}) {
        // A tile in every column: the columns past the last whole band must not count.
        engine::Picture img(c.width, 9, kBlack);
        // Width 0 uses a default picture, so the case covers an image with no rows as well as no
        // columns.
        if (c.width == 0) img = engine::Picture();
        LevelInfo level = MakeLevel(img, AlternateType::Vertical);
        EXPECT_EQ(level.layerCount, c.layers) << "width " << c.width;
        EXPECT_EQ(level.layerMatrixList.size(), static_cast<size_t>(c.layers));
        int expected = 0;
        // Under Vertical an odd layer is 9 columns by 8 rows, so a black band adds 81 tiles on an
        // even layer and 72 on an odd one. Width 27 must give 81 + 72 + 81 = 234.
        for (int l = 0; l < c.layers; ++l) expected += l % 2 == 0 ? 81 : 72;
        EXPECT_EQ(level.tileCount, expected) << "width " << c.width;
    }
}

TEST(LevelGrid, OddLayerSizesPerAlternateTypeAndIgnoredCells) {
    struct Case {
        AlternateType type;
        Vec2Int odd;
    };
    for (Case c : {Case{AlternateType::Both, {8, 8}}, Case{AlternateType::Horizontal, {8, 9}},
                   Case{AlternateType::Vertical, {9, 8}}}) {
        // Layer 1 of an 18-pixel image holds tiles only in its band's last column and top row:
        // whichever the odd layer lacks must be ignored.
        std::vector<Cell> cells;
        // At i = 8 both pushes name cell (8, 8), so the 18 entries cover 17 distinct pixels. The
        // expected count below is of pixels, not of entries.
        for (int i = 0; i < 9; ++i) {
            cells.push_back({1, 8, i});
            cells.push_back({1, i, 8});
        }
        LevelInfo level = MakeLevel(LevelImage(2, cells), c.type);
        ASSERT_EQ(level.layerCount, 2);
        EXPECT_EQ(level.getLayerSize(0), (Vec2Int{9, 9}));
        EXPECT_EQ(level.getLayerSize(1), c.odd);
        EXPECT_EQ(level.layerMatrixList[1].size(), c.odd);
        // A layer 9 wide keeps column 8 but only its rows 0 to 7, which is 8 tiles; a layer 9 high
        // keeps row 8 likewise. An 8 x 8 layer keeps none. The corner would count only in a 9 x 9
        // layer.
        const int expected = (c.odd.x == 9 ? 8 : 0) + (c.odd.y == 9 ? 8 : 0) + (c.odd == Vec2Int{9, 9} ? 1 : 0);
        EXPECT_EQ(level.tileCount, expected) << AlternateTypeName(c.type);
    }
    // A value outside the enum must still give usable sizes: 8 x 8 with the flag false, 9 x 9 with
    // it true.
    EXPECT_EQ(LevelInfo::GetLayerSizeBaseOnAlternateType(static_cast<AlternateType>(7), false), (Vec2Int{8, 8}));
    EXPECT_EQ(LevelInfo::GetLayerSizeBaseOnAlternateType(static_cast<AlternateType>(7), true), (Vec2Int{9, 9}));
}

TEST(LevelGrid, GreyRuleUsesWeightedChannelsAndTreatsHalfAsTile) {
    struct Case {
        Rgba8 pixel;
        bool tile;
    };
    // (120, 132, 124) is exactly grey 0.5: 0.299 * 120 + 0.587 * 132 + 0.114 * 124 = 127.5.
    const Case cases[] = {
        {{0, 0, 0, 255}, true},        {{255, 255, 255, 255}, false}, {{120, 132, 124, 255}, true},
        {{121, 132, 124, 255}, false}, {{127, 127, 127, 255}, true},  {{128, 128, 128, 255}, false},
        {{255, 0, 0, 255}, true},      {{0, 255, 0, 255}, false},     {{0, 0, 255, 255}, true},
        {{255, 255, 0, 255}, false},   {{0, 0, 0, 0}, true},          {{255, 255, 255, 0}, false},
    };
    // Alpha plays no part in this rule: transparent black is a tile and transparent white is not.
    // That differs from the picture import, where a nearly transparent pixel turns white whatever
    // its colour.
    for (const Case& c : cases) {
        engine::Picture img(9, 9, kWhite);
        img.SetPixel(4, 4, c.pixel);
        EXPECT_EQ(img.GetGrey(4, 4) <= 0.5f, c.tile);  // the picture's own grey agrees
        LevelInfo level = MakeLevel(img);
        EXPECT_EQ(level.layerMatrixList[0](4, 4), c.tile ? 1 : 0)
            << int(c.pixel.r) << "," << int(c.pixel.g) << "," << int(c.pixel.b) << "," << int(c.pixel.a);
    }
}

TEST(LevelGrid, RowZeroIsTheBottomOfTheImage) {
    // Cells are given as layer, x, y, while a grid is indexed row first. The two corners catch a
    // vertical flip but look the same with x and y swapped; only (2, 7) tells those apart.
    LevelInfo level = MakeLevel(LevelImage(1, {{0, 0, 0}, {0, 8, 8}, {0, 2, 7}}));
    const LayerMatrix& g = level.layerMatrixList[0];
    EXPECT_EQ(g(0, 0), 1);  // lower-left pixel
    EXPECT_EQ(g(8, 8), 1);  // upper-right pixel
    EXPECT_EQ(g(7, 2), 1);  // grid[y, x]
    EXPECT_EQ(g(2, 7), 0);
    EXPECT_EQ(level.tileCount, 3);
}

TEST(LevelGrid, ShortImageReadsMissingRowsAsEmpty) {
    LevelInfo level = MakeLevel(engine::Picture(18, 4, kBlack), AlternateType::Both);
    ASSERT_EQ(level.layerCount, 2);
    // Only rows 0 to 3 exist. Layer 0 gets 9 columns of them and layer 1, 8 wide under Both, gets
    // 8: 36 + 32 = 68.
    EXPECT_EQ(level.tileCount, 9 * 4 + 8 * 4);
    EXPECT_EQ(level.layerMatrixList[0](8, 0), 0);
    EXPECT_EQ(level.layerMatrixList[0](3, 0), 1);
}

TEST(LevelGrid, RebuildReplacesTheGrids) {
    LevelInfo level = MakeLevel(engine::Picture(18, 9, kBlack));
    // The new image is one band narrower and nearly blank, so a second grid or a tile count
    // carried over from the first build would show in the checks below.
    level.levelImage = LevelImage(1, {{0, 4, 4}});
    level.MakeMatrixs();
    EXPECT_EQ(level.layerCount, 1);
    EXPECT_EQ(level.tileCount, 1);
    EXPECT_EQ(level.layerMatrixList.size(), 1u);
}

TEST(LevelGrid, LayersTileCountPadsButNeverCuts) {
    LevelInfo level = MakeLevel(LevelImage(3, {{0, 0, 0}, {0, 1, 0}, {1, 3, 3}, {2, 4, 4}, {2, 5, 5}, {2, 6, 6}}));
    // The argument is a minimum length: 5 adds two zeros after the three real layers, while 2 and
    // 0 still return all three.
    EXPECT_EQ(level.GetLayersTileCount(5), (std::vector<std::int32_t>{2, 1, 3, 0, 0}));
    EXPECT_EQ(level.GetLayersTileCount(2), (std::vector<std::int32_t>{2, 1, 3}));
    EXPECT_EQ(level.GetLayersTileCount(0), (std::vector<std::int32_t>{2, 1, 3}));
}

TEST(LevelGrid, ActualSizeIsTheSmallestCentredWindow) {
    struct Case {
        const char* what;
        AlternateType type;
        int layers;
        std::vector<Cell> tiles;
        int size;
    };
    // On a 9-cell axis the centre is cell 4, and a tile d cells away needs a window of 2d + 1:
    // cell 2 gives 5. An 8-cell axis has its centre between cells 3 and 4, so either one needs 2
    // cells, rounded up to the odd size 3, and cell 1 needs 6, rounded up to 7. The larger axis
    // decides, then the largest layer.
    const Case cases[] = {
        {"no tiles", AlternateType::Both, 2, {}, 0},
        {"no layers", AlternateType::Both, 0, {}, 0},
        {"centre cell of a full layer", AlternateType::Both, 1, {{0, 4, 4}}, 1},
        {"outer column", AlternateType::Both, 1, {{0, 0, 4}}, 9},
        {"outer row, inner column", AlternateType::Both, 1, {{0, 4, 8}}, 9},
        {"corner", AlternateType::Both, 1, {{0, 8, 0}}, 9},
        {"ring 2", AlternateType::Both, 1, {{0, 2, 5}}, 5},
        {"ring 1 row", AlternateType::Both, 1, {{0, 4, 3}}, 3},
        {"(3, 3) of an 8 x 8 layer", AlternateType::Both, 2, {{1, 3, 3}}, 3},
        {"(4, 4) of an 8 x 8 layer", AlternateType::Both, 2, {{1, 4, 4}}, 3},
        {"(0, 0) of an 8 x 8 layer", AlternateType::Both, 2, {{1, 0, 0}}, 9},
        {"(7, 3) of an 8 x 8 layer", AlternateType::Both, 2, {{1, 7, 3}}, 9},
        {"(1, 6) of an 8 x 8 layer", AlternateType::Both, 2, {{1, 1, 6}}, 7},
        {"centre row of an 8 x 9 layer", AlternateType::Horizontal, 2, {{1, 3, 4}}, 3},
        {"top row of an 8 x 9 layer", AlternateType::Horizontal, 2, {{1, 3, 8}}, 9},
        {"centre column of a 9 x 8 layer", AlternateType::Vertical, 2, {{1, 4, 3}}, 3},
        {"top row of a 9 x 8 layer", AlternateType::Vertical, 2, {{1, 4, 7}}, 9},
        {"largest over layers", AlternateType::Both, 3, {{0, 4, 4}, {2, 2, 4}}, 5},
    };
    for (const Case& c : cases) {
        LevelInfo level = MakeLevel(LevelImage(c.layers, c.tiles), c.type);
        EXPECT_EQ(level.getActualSize(), c.size) << c.what;
    }
}

TEST(LevelGrid, ImageFromGridsIsTheInverseOfReading) {
    LevelInfo level =
        MakeLevel(LevelImage(3, {{0, 0, 0}, {0, 8, 8}, {1, 7, 7}, {1, 0, 3}, {2, 4, 4}}), AlternateType::Both);
    // Both calls need the same alternate type, since it sets the size of layer 1 and the grids are
    // compared whole.
    LevelInfo again = MakeLevel(level.MakeLevelImageFromMatrixs(), AlternateType::Both);
    EXPECT_EQ(again.layerMatrixList, level.layerMatrixList);
    // Layer 1 has an 8 x 8 grid but still takes a full 9-pixel band, so three layers give 27
    // columns.
    EXPECT_EQ(again.levelImage.width(), 27);
    EXPECT_EQ(again.levelImage.height(), 9);
}

}  // namespace
}  // namespace kestrune::test
