// Generating for a difficulty: a level found for a small band plays within it on seeds the
// search never saw and the solver proves its deals; a seed gives the same level on any thread
// count; a space that cannot reach the band says so and still hands back its nearest level;
// cancelling stops it; shapes are fitted to whole triples within the tile range.
#include <gtest/gtest.h>

#include <atomic>

#include "gameplay/model/Simulation.h"
#include "gameplay/model/Solver.h"
#include "tests/content/TestImages.h"
#include "tools/editor/DifficultyGeneration.h"
#include "tools/editor/DifficultySearch.h"

#include <chrono>
#include <thread>

namespace kestrune::editor {
namespace {

ChapterInfo Chapter(int types = 15) {
    ChapterInfo c;
    for (int id = 1; id <= types; ++id) c.tileTypeInfos.push_back(TileTypeInfo{id, "", ""});
    return c;
}

// Small and quick: a few dozen tiles, short measures.
DifficultySearchSettings Small(double win, double band) {
    DifficultySearchSettings s;
    s.win = win;
    s.band = band;
    s.space.minTiles = 30;
    s.space.maxTiles = 60;
    s.space.minCovered = 1;
    s.attempts = 20;
    s.quickRuns = 80;
    s.confirmRuns = 300;
    s.solverDeals = 20;
    s.seed = 5;
    return s;
}

int Tiles(const std::vector<LayerMatrix>& grids) {
    int n = 0;
    for (const LayerMatrix& g : grids) n += g.TileCount();
    return n;
}

TEST(DifficultySearchTest, ALevelFoundForABandPlaysWithinItOnFreshSeedsAndIsProvenWinnable) {
    const ChapterInfo chapter = Chapter();
    for (const char* policy : {"careful", "casual"}) {
        DifficultySearchSettings s = Small(0.6, 0.1);
        ASSERT_TRUE(PlayPolicy::Parse(policy, s.policy));
        const DifficultySearchResult r = SearchForDifficulty(s, chapter, ComboInfo{});
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_TRUE(r.found) << policy;
        ASSERT_TRUE(r.level);
        const DifficultyCandidate& c = *r.level;
        EXPECT_GE(c.rate, 0.5) << policy;
        EXPECT_LE(c.rate, 0.7) << policy;
        EXPECT_GE(c.winnable, 19) << policy;
        EXPECT_LE(c.low, c.rate);
        EXPECT_GE(c.high, c.rate);
        EXPECT_FALSE(r.tried.empty());
        EXPECT_EQ(r.tried.back().outcome, "in the band") << policy;

        LevelInfo level = c.ToLevelInfo();
        EXPECT_EQ(level.tileCount % 3, 0);
        EXPECT_GE(level.tileCount, 30);
        EXPECT_LE(level.tileCount, 60);
        EXPECT_LT(level.GetRevealTileCount(), level.tileCount);  // something lies under the layer above
        EXPECT_TRUE(level.DealLimitProblems().empty());
        // Measured afresh, over seeds the search did not play (it plays from a million up).
        const LevelSetup setup = LevelSetup::Make(level, chapter, ComboInfo{});
        const SimulationSummary fresh = Simulate(setup, s.policy, 1, 1000, 2);
        EXPECT_GE(fresh.winRate(), 0.5) << policy;
        EXPECT_LE(fresh.winRate(), 0.7) << policy;
        int proven = 0;
        for (std::uint64_t seed = 1; seed <= 20; ++seed)
            proven += Solve(DealLevel(setup, seed)).verdict == SolveVerdict::Winnable ? 1 : 0;
        EXPECT_GE(proven, 19) << policy;
    }
}

TEST(DifficultySearchTest, TheSameSeedGivesTheSameLevelOnAnyThreadCount) {
    DifficultySearchSettings one = Small(0.7, 0.1), three = one;
    three.threads = 3;
    const DifficultySearchResult a = SearchForDifficulty(one, Chapter(), ComboInfo{});
    const DifficultySearchResult b = SearchForDifficulty(three, Chapter(), ComboInfo{});
    ASSERT_TRUE(a.level && b.level);
    EXPECT_EQ(a.level->shape.grids, b.level->shape.grids);
    EXPECT_EQ(a.level->usedTileTypeCount, b.level->usedTileTypeCount);
    EXPECT_EQ(a.level->wins, b.level->wins);
    EXPECT_EQ(a.level->winnable, b.level->winnable);
    EXPECT_EQ(a.measurements, b.measurements);
    one.seed = 6;
    const DifficultySearchResult c = SearchForDifficulty(one, Chapter(), ComboInfo{});
    ASSERT_TRUE(c.level);
    EXPECT_NE(c.level->shape.grids, a.level->shape.grids);
}

TEST(DifficultySearchTest, ASpaceThatCannotReachTheBandSaysSoAndKeepsTheNearest) {
    // One open layer of two types: every play is won, never 10 %.
    DifficultySearchSettings s = Small(0.1, 0.05);
    s.space.minCovered = 0;
    s.space.minLayers = s.space.maxLayers = 1;
    s.maxTypes = 2;
    s.attempts = 4;
    const DifficultySearchResult r = SearchForDifficulty(s, Chapter(), ComboInfo{});
    EXPECT_FALSE(r.found);
    ASSERT_TRUE(r.level);
    EXPECT_FALSE(r.level->inBand);
    EXPECT_EQ(r.level->usedTileTypeCount, 2);
    EXPECT_EQ(r.tried.size(), 4u);
    for (const DifficultyAttempt& a : r.tried) EXPECT_EQ(a.outcome, "too easy");

    // Settings that cannot be searched are refused before anything is tried.
    for (auto bad : {std::pair{1.5, 0.1}, {0.5, 0.0}}) {
        DifficultySearchSettings b = Small(bad.first, bad.second);
        EXPECT_FALSE(SearchForDifficulty(b, Chapter(), ComboInfo{}).error.empty());
    }
    EXPECT_FALSE(SearchForDifficulty(Small(0.5, 0.1), ChapterInfo{}, ComboInfo{}).error.empty());
}

TEST(DifficultySearchTest, PicturesGiveTheShapesAndFixedChoicesHold) {
    // A plus sign, 9 x 9.
    engine::Picture plus(9, 9, engine::Rgba8{255, 255, 255, 255});
    for (int k = 0; k < 9; ++k) {
        plus.SetPixel(4, k, engine::Rgba8{0, 0, 0, 255});
        plus.SetPixel(k, 4, engine::Rgba8{0, 0, 0, 255});
    }
    DifficultySearchSettings s = Small(0.8, 0.1);
    s.space.pictures = {plus};
    s.space.pictureNames = {"plus"};
    s.space.minTiles = 15;
    s.space.minLayers = s.space.maxLayers = 3;
    s.space.alternate = AlternateType::Vertical;
    const DifficultySearchResult r = SearchForDifficulty(s, Chapter(), ComboInfo{});
    ASSERT_TRUE(r.level);
    for (const DifficultyAttempt& a : r.tried) {
        if (a.outcome == "no shape") continue;
        EXPECT_EQ(a.shape.rfind("plus ", 0), 0u) << a.shape;
        EXPECT_LE(a.layers, 3);
    }
    EXPECT_EQ(r.level->shape.alternate, AlternateType::Vertical);
    EXPECT_EQ(r.level->shape.grids[1].size(), (engine::Vec2Int{9, 8}));
}

TEST(DifficultySearchTest, CancellingStopsTheSearchAndTheWorkerDeliversNothingOld) {
    std::atomic<bool> cancel{true};
    const DifficultySearchResult r = SearchForDifficulty(Small(0.6, 0.1), Chapter(), ComboInfo{}, &cancel);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.found);

    // The worker: progress arrives, then the result, on the queue's thread; a later start drops
    // the earlier one's reports.
    engine::MainThreadQueue queue;
    DifficultyGeneration worker;
    int progress = 0, done = 0;
    DifficultySearchSettings s = Small(0.6, 0.1);
    s.attempts = 1000;  // long enough to be overtaken
    worker.Start(
        s, Chapter(), ComboInfo{}, queue, [&](const DifficultySearchProgress&) { ++progress; },
        [&](const DifficultySearchResult&) { done += 100; });
    worker.Start(
        Small(0.6, 0.1), Chapter(), ComboInfo{}, queue, [&](const DifficultySearchProgress&) { ++progress; },
        [&](const DifficultySearchResult& last) { done += last.found ? 1 : -1; });
    for (int i = 0; i < 1000 && worker.running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queue.Drain();
    }
    EXPECT_FALSE(worker.running());
    EXPECT_EQ(done, 1);
    EXPECT_GT(progress, 0);
    // Cancelled: nothing more is delivered.
    done = 0;
    worker.Start(Small(0.6, 0.1), Chapter(), ComboInfo{}, queue, {}, [&](const DifficultySearchResult&) { ++done; });
    worker.Cancel();
    queue.Drain();
    EXPECT_EQ(done, 0);
}

// A layer of `n` cells in reading order, rows from the bottom.
LayerMatrix Cells(int rows, int columns, int n) {
    LayerMatrix g(rows, columns);
    for (int k = 0; k < n; ++k) g(k / columns, k % columns) = 1;
    return g;
}

TEST(FitToTriplesTest, TrimsTheTopLayerFromOutsideToTheRangeAndToWholeTriples) {
    struct Case {
        int bottom, top, maxTiles;
        int tiles, layers;
    };
    for (const Case& c : {Case{81, 64, 200, 144, 2}, Case{81, 10, 200, 90, 2}, Case{81, 11, 200, 90, 2},
                          Case{81, 64, 90, 90, 2}, Case{81, 64, 80, 78, 1}, Case{20, 0, 200, 18, 1}}) {
        std::vector<LayerMatrix> grids{Cells(9, 9, c.bottom), Cells(8, 8, c.top)};
        EXPECT_EQ(FitToTriples(grids, c.maxTiles), c.tiles) << c.bottom << "+" << c.top << " max " << c.maxTiles;
        EXPECT_EQ(Tiles(grids), c.tiles);
        EXPECT_EQ(static_cast<int>(grids.size()), c.layers) << c.bottom << "+" << c.top;
    }
    // Outermost first: a full top layer trimmed by 4 loses its corners.
    std::vector<LayerMatrix> grids{Cells(9, 9, 81), Cells(8, 8, 64)};
    FitToTriples(grids, 141);
    for (auto [y, x] : {std::pair{0, 0}, {0, 7}, {7, 0}, {7, 7}}) EXPECT_EQ(grids[1](y, x), 0);
    EXPECT_EQ(grids[1](3, 3), 1);
}

}  // namespace
}  // namespace kestrune::editor
