// Rect layout: anchors and pivots, grid and row layout groups, content size fitting.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}

TEST(RectLayout, AnchorsAndPivotsPlaceTheRect) {
    Harness h;
    Node *topRight = nullptr, *stretched = nullptr, *corner = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        topRight = AddRect(s.root(), "TopRight", {-20, -30}, {100, 50});
        topRight->anchorMin = topRight->anchorMax = {1, 1};
        topRight->pivot = {1, 1};
        stretched = AddRect(s.root(), "Bar", {0, 0}, {0, 0});
        stretched->anchorMin = {0, 0};
        stretched->anchorMax = {1, 0};
        stretched->pivot = {0.5f, 0};
        stretched->sizeDelta = {-40, 120};  // 20 in from each side, 120 high, on the bottom edge
        corner = AddRect(stretched, "Corner", {0, 0}, {10, 10});
        corner->pivot = {0, 0};
    });
    // The canvas spans x -540 … 540, y -960 … 960.
    ExpectRect(topRight->WorldRect(), 540 - 20 - 100, 960 - 30 - 50, 100, 50);
    ExpectRect(stretched->WorldRect(), -520, -960, 1040, 120);
    // A centred anchor in the bar, pivot at the node's lower-left corner.
    ExpectRect(corner->WorldRect(), 0, -900, 10, 10);
}

struct GridCase {
    const char* name;
    int columns;
    Vec2 cell, spacing;
    TextAnchor align;
    int children;
    int probe;         // child index to check
    Vec2 expectedMin;  // its rect's lower-left corner in the panel's space (panel 1000 x 800, centred)
};

class GridLayout : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLayout, PlacesChildrenRowByRowFromTheTopLeft) {
    const GridCase& c = GetParam();
    Harness h;
    Node* panel = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        panel = AddRect(s.root(), "Layer", {0, 0}, {1000, 800});
        auto* grid = panel->AddComponent<GridLayoutGroup>();
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = c.columns;
        grid->cellSize = c.cell;
        grid->spacing = c.spacing;
        grid->childAlignment = c.align;
        for (int i = 0; i < c.children; ++i) {
            Node* tile = AddRect(panel, "Tile" + std::to_string(i), {0, 0}, {5, 5});
            if (i % 2) tile->pivot = {0, 1};  // pivots must not move the cells
        }
    });
    h.Step();  // the layout pass runs before drawing
    Rect r = panel->GetChild(c.probe)->WorldRect();
    EXPECT_NEAR(r.x, c.expectedMin.x, 1e-3);
    EXPECT_NEAR(r.y, c.expectedMin.y, 1e-3);
    EXPECT_NEAR(r.width, c.cell.x, 1e-3);
    EXPECT_NEAR(r.height, c.cell.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayout,
    ::testing::Values(
        // Top-left: child 0 at the panel's top-left corner (-500, 400).
        GridCase{"FirstCell", 3, {100, 100}, {10, 10}, TextAnchor::UpperLeft, 7, 0, {-500, 300}},
        GridCase{"SecondInRow", 3, {100, 100}, {10, 10}, TextAnchor::UpperLeft, 7, 1, {-390, 300}},
        GridCase{"WrapsToSecondRow", 3, {100, 100}, {10, 10}, TextAnchor::UpperLeft, 7, 4, {-390, 190}},
        GridCase{"ThirdRow", 3, {100, 100}, {10, 10}, TextAnchor::UpperLeft, 7, 6, {-500, 80}},
        // Centred block of 3 x 3 cells of 100 with 10 gaps: 320 wide and high.
        GridCase{"CentredBlock", 3, {100, 100}, {10, 10}, TextAnchor::MiddleCenter, 9, 0, {-160, 60}},
        GridCase{"CentredLast", 3, {100, 100}, {10, 10}, TextAnchor::MiddleCenter, 9, 8, {60, -160}},
        // Fewer children than columns: the block is as wide as the cells in use.
        GridCase{"ShortRowCentred", 9, {50, 50}, {0, 0}, TextAnchor::UpperCenter, 2, 0, {-50, 350}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridLayout, SkipsInactiveAndIgnoredChildrenAndRebuildsAtOnce) {
    Harness h;
    Node* panel = nullptr;
    GridLayoutGroup* grid = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        panel = AddRect(s.root(), "Layer", {0, 0}, {300, 300});
        grid = panel->AddComponent<GridLayoutGroup>();
        grid->constraintCount = 3;
        grid->childAlignment = TextAnchor::UpperLeft;
        for (int i = 0; i < 4; ++i) AddRect(panel, "T" + std::to_string(i), {0, 0}, {1, 1});
    });
    panel->GetChild(0)->SetActive(false);
    panel->GetChild(1)->AddComponent<LayoutElement>()->ignoreLayout = true;
    panel->GetChild(1)->anchoredPosition = {77, 77};
    grid->RebuildNow();
    EXPECT_NEAR(panel->GetChild(2)->WorldRect().x, -150, 1e-3);  // first cell
    EXPECT_NEAR(panel->GetChild(3)->WorldRect().x, -50, 1e-3);   // second cell
    EXPECT_EQ(panel->GetChild(1)->anchoredPosition, (Vec2{77, 77}));
    // A fixed column count asks for all its columns, filled or not.
    EXPECT_EQ(grid->PreferredSize(), (Vec2{300, 100}));
}

TEST(RowLayout, LaysChildrenLeftToRightAtTheirOwnSizes) {
    Harness h;
    Node* bar = nullptr;
    HorizontalLayoutGroup* row = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        bar = AddRect(s.root(), "SlotBar", {0, 0}, {700, 100});
        row = bar->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 10;
        row->padding.left = 5;
        row->childAlignment = TextAnchor::MiddleLeft;
        AddRect(bar, "A", {0, 0}, {100, 100});
        AddRect(bar, "B", {0, 0}, {50, 60});
        AddRect(bar, "C", {0, 0}, {100, 100})->pivot = {1, 0};
    });
    row->RebuildNow();
    ExpectRect(bar->GetChild(0)->WorldRect(), -345, -50, 100, 100);
    ExpectRect(bar->GetChild(1)->WorldRect(), -235, -30, 50, 60);  // centred vertically
    ExpectRect(bar->GetChild(2)->WorldRect(), -175, -50, 100, 100);
    EXPECT_EQ(row->PreferredSize(), (Vec2{5 + 250 + 20, 100}));

    // Centred row; a new child joins on the next rebuild.
    row->childAlignment = TextAnchor::MiddleCenter;
    row->padding.left = 0;
    AddRect(bar, "D", {0, 0}, {30, 30});
    row->RebuildNow();
    float total = 100 + 50 + 100 + 30 + 3 * 10;
    EXPECT_NEAR(bar->GetChild(0)->WorldRect().x, -total / 2, 1e-3);
    EXPECT_NEAR(bar->GetChild(3)->WorldRect().xMax(), total / 2, 1e-3);
}

TEST(RowLayout, VerticalGroupWithFitterGrowsTheContent) {
    Harness h;
    Node* content = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        content = AddRect(s.root(), "Content", {0, 0}, {400, 10});
        content->pivot = {0.5f, 1};
        auto* col = content->AddComponent<VerticalLayoutGroup>();
        col->spacing = 20;
        col->padding = {0, 0, 10, 10};
        col->childForceExpandCross = true;
        content->AddComponent<ContentSizeFitter>();
        for (int i = 0; i < 5; ++i) AddRect(content, "Row", {0, 0}, {50, 100});
    });
    h.Step();
    EXPECT_NEAR(content->RectSize().y, 10 + 5 * 100 + 4 * 20 + 10, 1e-3);
    EXPECT_NEAR(content->GetChild(4)->RectSize().x, 400, 1e-3);
    // The top edge stays put (pivot at the top) and the last row ends at the bottom padding.
    EXPECT_NEAR(content->WorldRect().yMax(), 0, 1e-3);
    EXPECT_NEAR(content->GetChild(4)->WorldRect().y, content->WorldRect().y + 10, 1e-3);
}

}  // namespace
}  // namespace engine::test
