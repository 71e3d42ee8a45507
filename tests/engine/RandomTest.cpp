// The shared generator's ranges: [a, b) for integers, [a, b] for reals, and seeding.
#include <gtest/gtest.h>

#include <set>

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
