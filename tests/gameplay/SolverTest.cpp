// The solver on boards small enough to check by hand, and against a plain exhaustive search on
// many small random boards: every "winnable" comes with picks that replay to the win through the
// rules model, "unwinnable" only after an exhaustive search, and a limit gives "unknown".
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "gameplay/model/Simulation.h"
#include "gameplay/model/Solver.h"

namespace kestrune {
namespace {

// Towers in the Horizontal layout: tower i stands at column 0 of row i, one tile per layer, so
// each tile lies over exactly the one below it. `types[i]` lists tower i top to bottom.
DealtBoard Towers(const std::vector<std::vector<int>>& types) {
    int layers = 0;
    for (const auto& t : types) layers = std::max(layers, static_cast<int>(t.size()));
    std::vector<std::pair<int, engine::Vec2Int>> cells;
    std::map<std::pair<int, int>, int> typeAt;  // (layer, row) -> type
    for (size_t i = 0; i < types.size(); ++i) {
        const int height = static_cast<int>(types[i].size());
        for (int k = 0; k < height; ++k) {
            const int layer = height - 1 - k;  // the first listed is the top
            cells.push_back({layer, {0, static_cast<int>(i)}});
            typeAt[{layer, static_cast<int>(i)}] = types[i][static_cast<size_t>(k)];
        }
    }
    DealtBoard b;
    b.layout = std::make_shared<BoardLayout>(BoardLayout::FromTiles(cells, layers, AlternateType::Horizontal));
    for (const auto& t : b.layout->tiles) b.types.push_back(typeAt.at({t.layer, t.pos.y}));
    b.unknown.assign(b.types.size(), false);
    return b;
}

RulesConfig Config(int maxTile = 7) {
    RulesConfig c;
    c.maxTile = maxTile;
    c.comboScores = {10};
    c.comboTimes = {1.f};
    return c;
}

SolveOptions Options(int maxTile = 7) {
    SolveOptions o;
    o.limitMs = 0;
    o.maxTile = maxTile;
    return o;
}

// Every order of picks, no memo, no symmetry: the reference the solver must agree with.
bool WinnableByBruteForce(const DealtBoard& b, int maxTile) {
    const BoardLayout& l = *b.layout;
    const size_t n = b.size();
    std::vector<int> over(n);
    for (size_t i = 0; i < n; ++i) over[i] = l.tiles[i].over;
    std::vector<bool> picked(n, false);
    std::map<int, int> bar;
    int inBar = 0;
    std::function<bool(size_t)> go = [&](size_t left) -> bool {
        if (left == 0) return true;
        for (size_t i = 0; i < n; ++i) {
            if (picked[i] || over[i] > 0) continue;
            int& c = bar[b.types[i]];
            const bool triple = c == 2;
            if (!triple && inBar + 1 >= maxTile) continue;
            picked[i] = true;
            c = triple ? 0 : c + 1;
            inBar += triple ? -2 : 1;
            for (int k = 0; k < l.tiles[i].underCount; ++k) --over[static_cast<size_t>(l.tiles[i].under[k])];
            const bool won = go(left - 1);
            for (int k = 0; k < l.tiles[i].underCount; ++k) ++over[static_cast<size_t>(l.tiles[i].under[k])];
            inBar -= triple ? -2 : 1;
            c = triple ? 2 : c - 1;
            picked[i] = false;
            if (won) return true;
        }
        return false;
    };
    return go(n);
}

void ExpectReplays(const DealtBoard& b, const SolveResult& r, int maxTile) {
    std::string why;
    EXPECT_TRUE(ReplayPicks(b, Config(maxTile), r.picks, &why)) << why;
}

TEST(SolverTest, HandBoards) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> towers;
        int maxTile;
        SolveVerdict expected;
    } cases[] = {
        // No triple ever clears, so the win never comes (the game's board without tiles).
        {"empty board", {}, 7, SolveVerdict::Unwinnable},
        {"one tower: winnable only in its one order", {{0, 1, 1, 1, 0, 0}}, 7, SolveVerdict::Winnable},
        // The third A lies under a B and the B's under the A's: with three slots neither finishes,
        // with four the A's clear first.
        {"two types interlocked under each other", {{0, 1}, {0, 1}, {1, 0}}, 3, SolveVerdict::Unwinnable},
        {"the same with four slots", {{0, 1}, {0, 1}, {1, 0}}, 4, SolveVerdict::Winnable},
        {"seven slots: six kinds and a pair before the triple",
         {{0, 1, 2, 3, 4, 5, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
         7,
         SolveVerdict::Unwinnable},
        {"eight slots: the same tower",
         {{0, 1, 2, 3, 4, 5, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
         8,
         SolveVerdict::Winnable},
        {"a tile without a type never clears", {{-1, 0, 0}, {0, -1, -1}}, 7, SolveVerdict::Unwinnable},
    };
    for (const Case& c : cases) {
        const DealtBoard b = Towers(c.towers);
        const SolveResult r = Solve(b, Options(c.maxTile));
        EXPECT_EQ(r.verdict, c.expected) << c.name;
        if (r.verdict == SolveVerdict::Winnable) {
            EXPECT_EQ(r.picks.size(), b.size()) << c.name;
            ExpectReplays(b, r, c.maxTile);
        }
    }
}

TEST(SolverTest, QuestionMarksAndCoveredTilesAreSolvedByTheirTypes) {
    // The covered A's under B and C: the solver sees them, and the question marks change nothing.
    DealtBoard b = Towers({{1, 0}, {2, 0}, {1, 0}, {2, 1}, {2, 0}, {0, 0}});
    const SolveResult plain = Solve(b, Options(4));
    ASSERT_EQ(plain.verdict, SolveVerdict::Winnable);
    for (size_t i = 0; i < b.size(); i += 2) b.unknown[i] = true;
    const SolveResult marked = Solve(b, Options(4));
    EXPECT_EQ(marked.verdict, SolveVerdict::Winnable);
    EXPECT_EQ(marked.picks, plain.picks);
    ExpectReplays(b, marked, 4);
}

TEST(SolverTest, AgreesWithAnExhaustiveSearchOnSmallRandomBoards) {
    engine::Rng rng(5);
    int winnable = 0, unwinnable = 0;
    for (int round = 0; round < 300; ++round) {
        // 3 or 4 types, 12 tiles in 3 to 5 towers, a bar of 3 to 5 slots.
        const int types = 3 + static_cast<int>(rng.Below(2));
        std::vector<int> tiles;
        for (int t = 0; t < 4; ++t)
            for (int k = 0; k < 3; ++k) tiles.push_back(t % types);
        rng.Shuffle(tiles);
        const int towers = 3 + static_cast<int>(rng.Below(3));
        std::vector<std::vector<int>> t(static_cast<size_t>(towers));
        for (size_t i = 0; i < tiles.size(); ++i) t[rng.Below(static_cast<std::uint32_t>(towers))].push_back(tiles[i]);
        std::erase_if(t, [](const auto& tower) { return tower.empty(); });
        const DealtBoard b = Towers(t);
        const int maxTile = 3 + static_cast<int>(rng.Below(3));
        const bool reference = WinnableByBruteForce(b, maxTile);
        const SolveResult r = Solve(b, Options(maxTile));
        ASSERT_EQ(r.verdict, reference ? SolveVerdict::Winnable : SolveVerdict::Unwinnable) << "round " << round;
        if (reference) {
            ++winnable;
            ExpectReplays(b, r, maxTile);
        } else {
            ++unwinnable;
        }
    }
    // The rounds cover both answers.
    EXPECT_GT(winnable, 30);
    EXPECT_GT(unwinnable, 30);
}

TEST(SolverTest, ALimitGivesUnknownNeverAWrongUnwinnable) {
    const DealtBoard hard = Towers({{0, 1}, {0, 1}, {1, 0}});
    SolveOptions o = Options(3);
    o.maxNodes = 2;
    EXPECT_EQ(Solve(hard, o).verdict, SolveVerdict::Unknown);
    const DealtBoard easy = Towers({{0, 1, 2, 3, 4, 5, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}});
    o.maxTile = 8;
    EXPECT_EQ(Solve(easy, o).verdict, SolveVerdict::Unknown);
    std::atomic<bool> cancel{true};
    SolveOptions cancelled = Options(8);
    cancelled.cancel = &cancel;
    EXPECT_EQ(Solve(easy, cancelled).verdict, SolveVerdict::Unknown);
}

TEST(SolverTest, ACertificateThatLosesIsRefusedByTheReplay) {
    const DealtBoard b = Towers({{0}, {0}, {1}, {1}, {0}, {1}});
    std::string why;
    // 0, 2, 1 (types 0, 1, 0) then 3: the bar of 3 fills with A, B, A... it holds 3 without a triple.
    EXPECT_FALSE(ReplayPicks(b, Config(3), {0, 2, 1, 3, 4, 5}, &why));
    EXPECT_NE(why.find("filled"), std::string::npos) << why;
    EXPECT_FALSE(ReplayPicks(b, Config(7), {0, 1}, &why));
    EXPECT_TRUE(ReplayPicks(b, Config(7), {0, 1, 4, 2, 3, 5}, &why)) << why;
}

}  // namespace
}  // namespace kestrune
