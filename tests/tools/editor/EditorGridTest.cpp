// The editor's layer grids and whole-level operations on plain data: symmetric painting, moves at
// the edges, hollow, shrink, rows and columns, the alternate resizing, the view and its counts,
// the level image round trip, reverting and the shrinking stack.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "tools/editor/EditorLevel.h"

namespace kestrune::editor {
namespace {

using engine::Vec2Int;
using Cells = std::set<std::pair<int, int>>;  // (x, y), y = editor row from the top

// Collects the filled cells as an ordered set, so the order of painting does not matter in
// comparisons. The set does not hold the grid's size, so tests that care about it check
// layerSize() as well.
Cells Included(const EditorLayerGrid& g) {
    Cells out;
    for (int y = 0; y < g.rows(); ++y)
        for (int x = 0; x < g.columns(); ++x)
            if (g.included({x, y})) out.insert({x, y});
    return out;
}

// The grid carries layer index 0 whatever place it later takes in a level. SetCell takes no
// symmetry, so exactly the listed cells are filled; each must lie inside `size`, given as columns
// by rows.
EditorLayerGrid Grid(Vec2Int size, const Cells& cells) {
    EditorLayerGrid g(0, size);
    for (auto [x, y] : cells) g.SetCell({x, y}, true);
    return g;
}

EditorLayerGrid Full(Vec2Int size) {
    EditorLayerGrid g(0, size);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) g.SetCell({x, y}, true);
    return g;
}

// `expected` is the whole set of filled cells after one painted cell, so an extra mirror fails a
// case just as a missing one does.
struct SymmetryCase {
    SymmetryType mode;
    Vec2Int size;
    Vec2Int paint;
    Cells expected;
};

// With Four, x pairs with columns - 1 - x and y with rows - 1 - y: (1, 2) on 9 x 9 gives 8 - 1 = 7
// and 8 - 2 = 6. TwoHorizontal flips y alone, so row 1 of 8 pairs with row 6; TwoVertical flips x
// alone, so column 2 of 8 pairs with column 5. A cell on the middle line of an odd size is its own
// mirror.
TEST(EditorGrid, SymmetricPaintingSetsTheMirroredCells) {
    const SymmetryCase cases[] = {
        {SymmetryType::None, {9, 9}, {1, 2}, {{1, 2}}},
        {SymmetryType::Four, {9, 9}, {1, 2}, {{1, 2}, {7, 2}, {1, 6}, {7, 6}}},
        {SymmetryType::Four, {9, 9}, {4, 4}, {{4, 4}}},
        {SymmetryType::Four, {8, 8}, {0, 0}, {{0, 0}, {7, 0}, {0, 7}, {7, 7}}},
        {SymmetryType::TwoHorizontal, {9, 8}, {3, 1}, {{3, 1}, {3, 6}}},
        {SymmetryType::TwoVertical, {8, 9}, {2, 8}, {{2, 8}, {5, 8}}},
        {SymmetryType::TwoVertical, {9, 9}, {4, 0}, {{4, 0}}},
    };
    for (const SymmetryCase& c : cases) {
        EditorLayerGrid g(0, c.size);
        g.SetIncluded(c.paint, true, c.mode);
        EXPECT_EQ(Included(g), c.expected) << SymmetryTypeName(c.mode) << " at " << c.paint.x << "," << c.paint.y;
        // Erasing mirrors too.
        g.SetIncluded(c.paint, false, c.mode);
        // The grid held this one stroke and nothing else, so a cell left over means that erasing
        // missed a mirror.
        EXPECT_TRUE(Included(g).empty());
    }
}

struct MoveCase {
    const char* name;
    EditorLayerGrid before;
    // Here y points up while cells count y from the top: {0, 1} lowers a cell's row number by one
    // and {0, -1} raises it.
    Vec2Int dir;
    EditorLayerGrid after;
};

// A tile already on the edge it is pushed towards stays there, and the next one lands on it.
// Moving (4, 0) and (4, 1) up therefore leaves one tile, and a full 9 x 9 layer moved right
// empties column 0 and goes from 81 tiles to 72. A diagonal direction is ignored.
TEST(EditorGrid, MovesAtTheEdgesMergeIntoTheEdgeRow) {
    Cells columns1to8;
    for (int y = 0; y < 9; ++y)
        for (int x = 1; x < 9; ++x) columns1to8.insert({x, y});
    Cells column8;
    for (int y = 0; y < 9; ++y) column8.insert({8, y});
    const MoveCase cases[] = {
        {"up merges into row 0", Grid({9, 9}, {{4, 0}, {4, 1}}), {0, 1}, Grid({9, 9}, {{4, 0}})},
        {"down from row 0", Grid({9, 9}, {{4, 0}}), {0, -1}, Grid({9, 9}, {{4, 1}})},
        {"full layer right", Full({9, 9}), {1, 0}, Grid({9, 9}, columns1to8)},
        {"column 8 right stays", Grid({9, 9}, column8), {1, 0}, Grid({9, 9}, column8)},
        {"left on 8x8", Grid({8, 8}, {{3, 3}, {0, 5}}), {-1, 0}, Grid({8, 8}, {{2, 3}, {0, 5}})},
        {"other direction does nothing", Grid({9, 9}, {{3, 3}}), {1, 1}, Grid({9, 9}, {{3, 3}})},
    };
    for (const MoveCase& c : cases) {
        EditorLayerGrid g = c.before;
        g.TranslateLayer(c.dir);
        EXPECT_EQ(Included(g), Included(c.after)) << c.name;
    }
}

TEST(EditorGrid, HollowKeepsTheBorderOnlyInsideTheGrid) {
    Cells block, ring;
    for (int y = 3; y <= 5; ++y)
        for (int x = 3; x <= 5; ++x) block.insert({x, y});
    ring = block;
    // The centre is the one cell of the 3 x 3 block with no empty neighbour. The block's corners
    // and sides each touch an empty cell directly, so they stay.
    ring.erase({4, 4});
    EditorLayerGrid g = Grid({9, 9}, block);
    g.MakeHollow();
    EXPECT_EQ(Included(g), ring);

    // Outside the grid does not count as empty: a full layer loses every tile.
    EditorLayerGrid full = Full({9, 9});
    full.MakeHollow();
    EXPECT_TRUE(Included(full).empty());
}

// The drawing is squeezed into the window one cell in from each side: 9 x 9 becomes 7 x 7, or 49
// tiles, while the grid keeps its 81 cells.
TEST(EditorGrid, ShrinkLeavesAnEmptyRingAndKeepsTheSize) {
    EditorLayerGrid g = Full({9, 9});
    g.ScaleDownLayer();
    Cells inner;
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 7; ++x) inner.insert({x, y});
    EXPECT_EQ(Included(g), inner);
    EXPECT_EQ(g.layerSize(), (Vec2Int{9, 9}));

    // An off-centre tile lands in the inner window, mapped by nearest-neighbour sampling.
    EditorLayerGrid corner = Grid({8, 8}, {{0, 0}});
    // An 8 x 8 grid has a 6 x 6 window. Six target columns can sample at most six of the eight
    // source columns, so shrinking can lose tiles as well as move them.
    corner.ScaleDownLayer();
    EXPECT_EQ(Included(corner), (Cells{{1, 1}}));
}

TEST(EditorGrid, RowsAndColumnsAreAddedEmptyAndRemovedFromTheEnd) {
    EditorLayerGrid g = Grid({8, 8}, {{0, 0}, {7, 7}, {7, 0}});
    // layerSize() is (columns, rows), so a new row raises y and a new column raises x.
    g.AddRow();
    EXPECT_EQ(g.layerSize(), (Vec2Int{8, 9}));
    EXPECT_EQ(Included(g), (Cells{{0, 0}, {7, 7}, {7, 0}}));
    g.AddColumn();
    EXPECT_EQ(g.layerSize(), (Vec2Int{9, 9}));
    EXPECT_EQ(Included(g), (Cells{{0, 0}, {7, 7}, {7, 0}}));
    // The first removal takes the empty row 8 added above, the second takes row 7 and with it the
    // tile (7, 7). The two column removals below go the same way: column 8 is empty, column 7
    // holds (7, 0).
    g.RemoveRow();
    g.RemoveRow();
    EXPECT_EQ(Included(g), (Cells{{0, 0}, {7, 0}}));
    g.RemoveColumn();
    g.RemoveColumn();
    EXPECT_EQ(g.layerSize(), (Vec2Int{7, 7}));
    EXPECT_EQ(Included(g), (Cells{{0, 0}}));
}

TEST(EditorGrid, SwapExchangesDrawingsExactly) {
    EditorLayerGrid a = Grid({9, 9}, {{1, 1}, {2, 3}}), b = Grid({9, 9}, {{8, 8}});
    a.SwapEditorTiles(b);
    EXPECT_EQ(Included(a), (Cells{{8, 8}}));
    EXPECT_EQ(Included(b), (Cells{{1, 1}, {2, 3}}));
}

EditorLevel Stack(int layers, AlternateType type = AlternateType::Both) {
    EditorLevel level;
    // Set before the layers are spawned, because SpawnNewLayer sizes an odd layer by it. With no
    // layers yet there is nothing to resize, so the plain field is enough.
    level.alternateType = type;
    for (int i = 0; i < layers; ++i) level.SpawnNewLayer();
    return level;
}

// `oddSize` is the size expected of layer 1 after the change: 8 x 8 for Both, 8 x 9 for Horizontal
// and 9 x 8 for Vertical, in columns by rows.
struct ResizeCase {
    AlternateType from, to;
    Vec2Int oddSize;
};

TEST(EditorLevelOps, AlternateChangeResizesOddLayersOnly) {
    const ResizeCase cases[] = {
        {AlternateType::Both, AlternateType::Horizontal, {8, 9}},
        {AlternateType::Both, AlternateType::Vertical, {9, 8}},
        {AlternateType::Horizontal, AlternateType::Both, {8, 8}},
        {AlternateType::Horizontal, AlternateType::Vertical, {9, 8}},
        {AlternateType::Vertical, AlternateType::Both, {8, 8}},
        {AlternateType::Vertical, AlternateType::Horizontal, {8, 9}},
        {AlternateType::Both, AlternateType::Both, {8, 8}},
    };
    for (const ResizeCase& c : cases) {
        EditorLevel level = Stack(3, c.from);
        level.SetAlternateType(c.to);
        EXPECT_EQ(level.layers[1].layerSize(), c.oddSize)
            << AlternateTypeName(c.from) << "->" << AlternateTypeName(c.to);
        EXPECT_EQ(level.layers[0].layerSize(), (Vec2Int{9, 9}));
        EXPECT_EQ(level.layers[2].layerSize(), (Vec2Int{9, 9}));
    }
    // Vertical -> Horizontal drops the last column and adds an empty last row.
    EditorLevel level = Stack(3, AlternateType::Vertical);
    // Column 8 exists in the 9 x 8 layer but not in the 8 x 9 one, so this tile is dropped. The
    // tile in row 7 keeps its place, though that row is no longer the last.
    level.layers[1].SetCell({8, 2}, true);
    level.layers[1].SetCell({0, 7}, true);
    level.SetAlternateType(AlternateType::Horizontal);
    EXPECT_EQ(Included(level.layers[1]), (Cells{{0, 7}}));
}

TEST(EditorLevelOps, ViewCountsUncoveredTilesAndBandsTheColour) {
    // One layer: every tile is uncovered.
    EditorLevel one = Stack(1);
    for (int i = 0; i < 10; ++i) one.layers[0].SetCell({i % 9, i / 9}, true);
    EXPECT_EQ(one.View().revealCount, 10);
    // These four values sit on both sides of the band limits: 10 is still red, 11 and 19 are
    // yellow, and 20 is green.
    EXPECT_EQ(RevealBandOf(10), RevealBand::Red);
    EXPECT_EQ(RevealBandOf(11), RevealBand::Yellow);
    EXPECT_EQ(RevealBandOf(19), RevealBand::Yellow);
    EXPECT_EQ(RevealBandOf(20), RevealBand::Green);

    // Three layers (Both): a full layer 2 covers all of layer 1.
    EditorLevel three = Stack(3);
    three.layers[1] = Full({8, 8});
    // Full() builds its grid with layer index 0, so the index is set to match the place in the
    // stack.
    three.layers[1].layer = 1;
    three.layers[2] = Full({9, 9});
    three.layers[2].layer = 2;
    EditorView v = three.View();
    // Layer 0 is empty and the 64 tiles of layer 1 are covered, which leaves the 81 tiles on top.
    EXPECT_EQ(v.revealCount, 81);
    for (std::uint8_t c : v.covered[1]) EXPECT_EQ(c, 1);

    // Layer 2 holds only (0, 0): the layer-1 tile (0, 0) is covered, (1, 1) is not.
    three.layers[2] = Grid({9, 9}, {{0, 0}});
    // Cell (x, y) of an 8 x 8 layer lies over or under columns x to x + 1 and rows y to y + 1 of
    // its 9 x 9 neighbours. So (1, 1) meets cells 1 to 2 each way and misses the tile at (0, 0).
    // Uncovered are that top tile and (1, 1), two in all.
    three.layers[1] = Grid({8, 8}, {{0, 0}, {1, 1}});
    v = three.View();
    EXPECT_EQ(v.covered[1][0], 1);
    // `covered` is a flat array for each layer, row by row: index y * columns + x, here 1 * 8 + 1
    // = 9.
    EXPECT_EQ(v.covered[1][1 * 8 + 1], 0);
    EXPECT_EQ(v.revealCount, 2);
}

TEST(EditorLevelOps, MetricsMatchTheLevelRecord) {
    // Layer 0 holds a 2 x 2 block, layer 1 one tile over its middle: difficulty 1 - 0.5 * 1.
    EditorLevel level = Stack(2);
    level.layers[0] = Grid({9, 9}, {{3, 4}, {4, 4}, {3, 5}, {4, 5}});
    // This tile overlaps columns 3 to 4 and rows 4 to 5 below it, which is the whole block, so of
    // the five tiles it alone is uncovered.
    level.layers[1] = Grid({8, 8}, {{3, 4}});
    level.layers[1].layer = 1;
    const EditorMetrics m = level.Metrics();
    EXPECT_EQ(m.tileCount, 5);
    EXPECT_EQ(m.revealCount, 1);
    EXPECT_EQ(m.unHiddenActions, 1);
    EXPECT_FLOAT_EQ(m.difficulty, 0.5f);
}

// The marked cells of layer 1 stay below 8 in both directions, so they exist under all three
// alternate types. Row 7 and column 7 are the last ones where that layer has eight, which would
// show a wrong flip or offset.
TEST(EditorLevelOps, ImageRoundTripGivesTheSameGrids) {
    for (AlternateType type : {AlternateType::Both, AlternateType::Horizontal, AlternateType::Vertical}) {
        EditorLevel level = Stack(3, type);
        level.layers[0].SetCell({0, 0}, true);  // editor's top-left
        level.layers[0].SetCell({8, 8}, true);
        level.layers[1].SetCell({2, 7}, true);
        level.layers[1].SetCell({7, 0}, true);
        level.layers[2].SetCell({4, 4}, true);
        level.displayIn3D = true;
        const engine::Picture image = level.MakeLevelImage();
        // Each layer takes a band nine pixels wide, even when it has eight columns, so three
        // layers make 27.
        ASSERT_EQ(image.width(), 27);
        ASSERT_EQ(image.height(), 9);
        // The editor's top row is the picture's highest row of the band.
        EXPECT_EQ(image.GetPixel(0, 8).r, 0);

        LevelInfo info = level.ToLevelInfo();
        EditorLevel back;
        // Loading passes cells through the symmetry given, so an exact round trip needs None.
        back.LoadLevelInfo(info, SymmetryType::None);
        EXPECT_EQ(back.alternateType, type);
        EXPECT_TRUE(back.displayIn3D);
        EXPECT_EQ(back.layers, level.layers) << AlternateTypeName(type);
    }
}

TEST(EditorLevelOps, HorizontalPictureReadBackAsBothLosesTheTopRowOfOddLayers) {
    EditorLevel level = Stack(2, AlternateType::Horizontal);
    level.layers[1].SetCell({2, 0}, true);  // top editor row: picture row 8
    level.layers[1].SetCell({3, 4}, true);  // picture row 4
    EditorLevel back;
    // Only the picture is handed over, without the alternate type, so the fresh level reads its
    // odd layers as 8 x 8 and picture row 8 falls outside them.
    back.LoadLevelImage(level.MakeLevelImage(), SymmetryType::None);
    EXPECT_EQ(back.alternateType, AlternateType::Both);
    EXPECT_EQ(back.layers[1].layerSize(), (Vec2Int{8, 8}));
    // Picture row 4 is editor row 7 - 4 = 3 in an 8-row layer.
    EXPECT_EQ(Included(back.layers[1]), (Cells{{3, 3}}));
}

TEST(EditorLevelOps, LoadingUnderSymmetryMirrorsAsPainted) {
    EditorLevel level = Stack(1);
    level.layers[0].SetCell({1, 1}, true);
    EditorLevel back;
    back.LoadLevelImage(level.MakeLevelImage(), SymmetryType::TwoVertical);
    // The later cell of each mirror pair decides: (7, 1) is read empty after (1, 1) set it.
    const Cells got = Included(back.layers[0]);
    for (auto [x, y] : got) EXPECT_TRUE(got.count({8 - x, y})) << x << "," << y;
}

// Reverting turns the stack upside down, layer l trading places with count - 1 - l. With an odd
// count both have the same parity and so the same size; with four layers, layer 0 (9 x 9) would
// trade with layer 3 (8 x 8).
TEST(EditorLevelOps, RevertOnlyWithAnOddLayerCount) {
    // Must exist before RevertLevel is called, or the message checked below would not be captured.
    engine::ScopedLogCapture capture;
    EditorLevel four = Stack(4);
    four.layers[0].SetCell({1, 1}, true);
    const EditorLevel before = four;
    EXPECT_FALSE(four.RevertLevel());
    EXPECT_EQ(four, before);
    EXPECT_TRUE(capture.sink().Contains("Can only revert level with odd layer count"));

    EditorLevel five = Stack(5);
    // Each layer gets its own column as a marker, so layer 0 must end up with the tile from column
    // 4 and layer 2 must keep its own.
    for (int l = 0; l < 5; ++l) five.layers[static_cast<size_t>(l)].SetCell({l, 0}, true);
    ASSERT_TRUE(five.RevertLevel());
    for (int l = 0; l < 5; ++l)
        EXPECT_EQ(Included(five.layers[static_cast<size_t>(l)]), (Cells{{4 - l, 0}})) << "layer " << l;
}

// Each layer fills where four tiles below support it. The 9 x 9 bottom supports all 64 cells of
// layer 1; the outer ring of layer 2 overhangs that layer, so only columns and rows 1 to 7 fill,
// 49 tiles.
TEST(EditorLevelOps, DecreasingStackFromAFullBottomLayer) {
    EditorLevel level = Stack(3);
    level.layers[0] = Full({9, 9});
    ASSERT_TRUE(level.GenerateDecreaseLayers(SymmetryType::None));
    ASSERT_EQ(level.layerCount(), 3);
    EXPECT_EQ(level.layers[0].TileCount(), 81);
    EXPECT_EQ(level.layers[1].TileCount(), 64);
    Cells inner;
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 7; ++x) inner.insert({x, y});
    EXPECT_EQ(Included(level.layers[2]), inner);
}

TEST(EditorLevelOps, LayersAddAtTheTopWithTheAlternateSize) {
    EditorLevel level = Stack(1, AlternateType::Vertical);
    level.SpawnNewLayer();
    EXPECT_EQ(level.layers[1].layerSize(), (Vec2Int{9, 8}));
    level.DeleteLayer();
    level.DeleteLayer();
    level.DeleteLayer();  // nothing left: no harm
    EXPECT_EQ(level.layerCount(), 0);
}

}  // namespace
}  // namespace kestrune::editor
