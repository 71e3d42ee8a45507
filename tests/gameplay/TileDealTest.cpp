// The deal on its own: how many types, the quotas, planted triples, the second tutorial map, and
// levels that break a deal limit (logged, dealt in whole triples, never a hang).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "gameplay/model/TileDeal.h"

namespace kestrune {
namespace {

// `perLayer[i]` tiles on layer i (layer 0 at the bottom); `coveredBelowTop`: every tile but the
// top layer's is covered. byLayer lists run top layer first, as on the board.
TileDeal MakeDeal(const std::vector<int>& perLayer, int typeCount, int used, bool coveredBelowTop = true) {
    TileDeal d;
    d.levelName = "test";
    const int layers = static_cast<int>(perLayer.size());
    d.byLayer.resize(perLayer.size());
    for (int l = layers - 1; l >= 0; --l)
        for (int i = 0; i < perLayer[static_cast<size_t>(l)]; ++i) {
            d.byLayer[static_cast<size_t>(layers - 1 - l)].push_back(static_cast<int>(d.candidates.size()));
            d.candidates.push_back({l, coveredBelowTop && l < layers - 1});
        }
    d.tileCount = static_cast<int>(d.candidates.size());
    d.typeCount = typeCount;
    d.usedTileTypeCount = used;
    return d;
}

std::map<int, int> CountByType(const TileDeal& d) {
    std::map<int, int> n;
    for (int t : d.types) ++n[t];
    return n;
}

void ExpectWholeTriples(const TileDeal& d) {
    for (const auto& [type, count] : CountByType(d)) {
        EXPECT_GE(type, 0) << "a tile was left without a type";
        EXPECT_EQ(count % 3, 0) << "type " << type << " has " << count << " tiles";
    }
}

TEST(TileDealTest, TypesUsedAndQuotas) {
    struct Case {
        int tiles, types, used, multiplier, addition;
        std::vector<int> expectedCounts;  // tiles per chosen type, in chosen order
    } cases[] = {
        {27, 4, 2, 1, 0, {15, 12}},         // 9 triples: 5 to the first chosen type, 4 to the second
        {27, 4, 9, 1, 0, {9, 6, 6, 6}},     // more asked than the chapter has: every type
        {18, 5, 2, 2, 1, {6, 3, 3, 3, 3}},  // 2 x 2 + 1 = 5 types
        {9, 4, 1, 1, 0, {9}},
        // Remote factors far beyond any chapter ask for every type, never wrap round below one.
        {27, 4, 3, 1, 2147483647, {9, 6, 6, 6}},
        {27, 4, 1000, 1000000000, 2147483647, {9, 6, 6, 6}},
    };
    for (const Case& c : cases) {
        engine::Random::Seed(7);
        TileDeal d = MakeDeal({c.tiles}, c.types, c.used);
        d.multiplier = c.multiplier;
        d.addition = c.addition;
        d.Deal();
        ASSERT_EQ(d.chosen.size(), c.expectedCounts.size()) << c.tiles << " tiles, " << c.used << " used";
        std::map<int, int> counts = CountByType(d);
        for (size_t i = 0; i < d.chosen.size(); ++i) {
            EXPECT_EQ(d.quota[static_cast<size_t>(d.chosen[i])], c.expectedCounts[i]);
            EXPECT_EQ(counts[d.chosen[i]], c.expectedCounts[i]);
        }
        EXPECT_TRUE(d.problems.empty());
    }
}

TEST(TileDealTest, ChosenTypesAreDistinctAndVaryWithTheSeed) {
    std::set<std::vector<int>> seen;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        TileDeal d = MakeDeal({30}, 8, 3);
        d.Deal();
        std::set<int> distinct(d.chosen.begin(), d.chosen.end());
        EXPECT_EQ(distinct.size(), 3u);
        seen.insert(d.chosen);
    }
    EXPECT_GT(seen.size(), 5u);
}

TEST(TileDealTest, ThreeLayerTriplesPutTheirThirdTileUnderAHigherOne) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        engine::Random::Seed(seed);
        // Top layer 12, then 15, then 18: byLayer[0] is the top.
        TileDeal d = MakeDeal({18, 15, 12}, 6, 3);
        d.minNumberOfTileComboStayOn3Layer = 4;
        d.Deal();
        ASSERT_TRUE(d.problems.empty());
        EXPECT_EQ(d.plantedOn3Layers, 4) << "seed " << seed;
        std::map<int, std::vector<int>> plantedByType;
        for (size_t i = 0; i < d.candidates.size(); ++i)
            if (d.planted[i]) plantedByType[d.types[i]].push_back(static_cast<int>(i));
        int plantedTiles = 0;
        for (auto& [type, tiles] : plantedByType) plantedTiles += static_cast<int>(tiles.size());
        EXPECT_EQ(plantedTiles, 12);
        // Every planted triple has one tile on each of the three layers; the bottom one is covered.
        for (size_t i = 0; i < d.candidates.size(); ++i)
            if (d.planted[i] && d.candidates[i].layer == 0) {
                EXPECT_TRUE(d.candidates[i].covered);
            }
        // Planted tiles left the layer lists.
        for (const auto& list : d.byLayer)
            for (int c : list) EXPECT_FALSE(d.planted[static_cast<size_t>(c)]);
        ExpectWholeTriples(d);
    }
}

TEST(TileDealTest, PlantingStepsNeedEnoughLayers) {
    engine::Random::Seed(3);
    TileDeal one = MakeDeal({27}, 4, 3);
    one.minNumberOfTileComboStayOn3Layer = 2;
    one.minNumberOfTileComboStayOn2Layer = 2;
    one.Deal();
    EXPECT_EQ(one.plantedOn3Layers + one.plantedOn2Layers, 0);
    EXPECT_TRUE(one.problems.empty());

    TileDeal two = MakeDeal({15, 12}, 4, 3);
    for (auto& c : two.candidates) c.covered = true;  // the third tile may come from either layer
    two.minNumberOfTileComboStayOn3Layer = 2;
    two.minNumberOfTileComboStayOn2Layer = 2;
    two.Deal();
    EXPECT_EQ(two.plantedOn3Layers, 0);
    EXPECT_EQ(two.plantedOn2Layers, 2);
    ExpectWholeTriples(two);
}

// The third tile comes from the lower layer with probability 0.7 when the lower list is longer
// (upper 10, lower 12), and from the upper layer with 0.7 when they are equal (12 and 12).
TEST(TileDealTest, TwoLayerThirdTileLayerOdds) {
    struct Case {
        std::vector<int> perLayer;  // bottom first
        int expectedFromLower;      // percent
    } cases[] = {{{12, 10}, 70}, {{12, 12}, 30}};
    for (const Case& c : cases) {
        int fromLower = 0;
        const int trials = 2000;
        for (int t = 0; t < trials; ++t) {
            engine::Random::Seed(static_cast<std::uint32_t>(1000 + t));
            // Both layers covered, so the third tile can come from either.
            TileDeal d = MakeDeal(c.perLayer, 4, 2, false);
            for (auto& cand : d.candidates) cand.covered = true;
            d.minNumberOfTileComboStayOn2Layer = 1;
            d.Deal();
            ASSERT_EQ(d.plantedOn2Layers, 1);
            int onLower = 0;
            for (size_t i = 0; i < d.candidates.size(); ++i)
                if (d.planted[i] && d.candidates[i].layer == 0) ++onLower;
            if (onLower == 2) ++fromLower;
        }
        EXPECT_NEAR(fromLower * 100.0 / trials, c.expectedFromLower, 4.0);
    }
}

TEST(TileDealTest, SecondTutorialMapDealsTheTaughtTriple) {
    engine::Random::Seed(11);
    TileDeal d = MakeDeal({6, 4, 2}, 5, 2);
    d.secondTutorialMap = true;
    d.Deal();
    ASSERT_TRUE(d.problems.empty());
    int lowestWithQuota = -1;
    for (int t = 0; t < 5 && lowestWithQuota < 0; ++t)
        if (d.quota[static_cast<size_t>(t)] > 0) lowestWithQuota = t;
    // Candidates are listed top layer first: the two layer-2 tiles, then the first layer-1 tile.
    EXPECT_EQ(d.candidates[0].layer, 2);
    EXPECT_EQ(d.types[0], lowestWithQuota);
    EXPECT_EQ(d.types[1], lowestWithQuota);
    EXPECT_EQ(d.candidates[2].layer, 1);
    EXPECT_EQ(d.types[2], lowestWithQuota);
    ExpectWholeTriples(d);
}

// Levels that break a deal limit: the problem is logged with the level's name, nothing hangs,
// every tile still gets a type in whole triples.
TEST(TileDealTest, BrokenDealLimitsAreLoggedAndDealtValidly) {
    engine::ScopedLogCapture log;
    struct Case {
        const char* what;
        std::vector<int> perLayer;
        int min3, min2;
        bool tutorial;
        int extraTiles;  // tiles beyond the tile count the quotas are made for
    } cases[] = {
        // Ten attempts for nine triples: the three-layer search would run past the chosen types.
        {"planting attempts", {9, 9, 9}, 10, 0, false, 0},
        // Nine triples planted over three layers, then one more over two: with every quota spent
        // the two-layer search would go round the chosen types for ever.
        {"planting attempts", {9, 9, 9}, 9, 1, false, 0},
        {"second tutorial map", {6, 3}, 0, 0, true, 0},
        {"more tiles", {12}, 0, 0, false, 3},
    };
    for (const Case& c : cases) {
        log.sink().Clear();
        engine::Random::Seed(5);
        TileDeal d = MakeDeal(c.perLayer, 4, 3);
        d.minNumberOfTileComboStayOn3Layer = c.min3;
        d.minNumberOfTileComboStayOn2Layer = c.min2;
        d.secondTutorialMap = c.tutorial;
        d.tileCount -= c.extraTiles;
        d.Deal();
        EXPECT_FALSE(d.problems.empty()) << c.what;
        EXPECT_TRUE(log.sink().Contains("Level test:", engine::LogLevel::Error)) << c.what;
        ExpectWholeTriples(d);
    }
}

TEST(TileDealTest, NoTileTypesLeavesTilesUndealt) {
    engine::ScopedLogCapture log;
    TileDeal d = MakeDeal({9}, 0, 3);
    d.Deal();
    EXPECT_EQ(d.problems.size(), 1u);
    for (int t : d.types) EXPECT_EQ(t, -1);
    TileDeal none = MakeDeal({9}, 4, 0);
    none.Deal();
    EXPECT_EQ(none.chosen.size(), 1u);  // fewer than one type asked for: one is dealt
    ExpectWholeTriples(none);
}

}  // namespace
}  // namespace kestrune
