// The shared generator's ranges: [a, b) for integers, [a, b] for reals, and seeding.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

using engine::Random;

TEST(RandomTest, IntegerRangeExcludesItsUpperEndAndCoversTheRest) {
    Random::Seed(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(2, 6);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 5), 4);
}

TEST(RandomTest, RealRangeStaysInsideBothEnds) {
    Random::Seed(2);
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Range(-1.f, 1.f);
        ASSERT_GE(v, -1.f);
        ASSERT_LE(v, 1.f);
    }
    EXPECT_EQ(Random::Range(3.f, 3.f), 3.f);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(99);
    int a[5];
    for (int& v : a) v = Random::Range(0, 1000);
    Random::Seed(99);
    for (int v : a) EXPECT_EQ(Random::Range(0, 1000), v);
}

// The values are pinned: the integer ranges and the shuffle are our own algorithms over PCG32,
// so a seed deals the same board with any compiler and standard library. A change here changes
// every seeded deal the designers have written down.
TEST(RandomTest, SeededValuesArePinned) {
    engine::Rng raw(42);
    EXPECT_EQ(raw.Next(), 3270867926u);
    EXPECT_EQ(raw.Next(), 1795671209u);
    EXPECT_EQ(raw.Next(), 1924641435u);

    engine::Rng ranges(7);
    const int expected[] = {7, 2, 2, 2, 2, 9, 6, 2};
    for (int v : expected) EXPECT_EQ(ranges.Range(0, 10), v);

    engine::Rng mixed(7);
    EXPECT_EQ(mixed.Range(5, 2), 3);  // reversed: (2, 5]
    EXPECT_EQ(mixed.Range(-3, 3), -3);
    EXPECT_FLOAT_EQ(mixed.Value(), 0.409905553f);

    engine::Rng shuffle(1);
    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
    shuffle.Shuffle(v);
    EXPECT_EQ(v, (std::vector<int>{4, 1, 6, 2, 5, 0, 3, 7}));

    // The shared generator is the same algorithm.
    Random::Seed(42);
    EXPECT_EQ(Random::Shared().Next(), 3270867926u);
}

TEST(RandomTest, ReversedAndWideRangesStayInside) {
    engine::Rng r(3);
    for (int i = 0; i < 2000; ++i) {
        const int reversed = r.Range(5, 2);
        ASSERT_GT(reversed, 2);
        ASSERT_LE(reversed, 5);
        const int wide = r.Range(-2147483647 - 1, 2147483647);
        ASSERT_LT(wide, 2147483647);
    }
    EXPECT_EQ(r.Below(1), 0u);
    EXPECT_EQ(r.Below(0), 0u);
}
