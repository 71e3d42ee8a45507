// The figures `kestrune --benchmark` and its bare replay print, which the frame benchmark reads:
// nearest-rank median and 99th percentile, allocations a frame or "not counted", and the line.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameFigures.h"

namespace {

TEST(FrameFigures, RanksTheFramesAndAveragesTheAllocations) {
    struct Case {
        std::vector<double> ms;
        double min, median, p99;
    } cases[] = {
        {{5}, 5, 5, 5},
        {{4, 1, 3, 2}, 1, 2, 4},  // the lower middle of an even count
        {{9, 1, 2, 3, 4, 5, 6, 7, 8}, 1, 5, 9},
    };
    for (const Case& c : cases) {
        engine::FrameFigures f;
        for (double ms : c.ms) f.Add(ms, 2);
        const auto s = f.Summarize();
        EXPECT_EQ(s.frames, c.ms.size());
        EXPECT_DOUBLE_EQ(s.minMs, c.min);
        EXPECT_DOUBLE_EQ(s.medianMs, c.median);
        EXPECT_DOUBLE_EQ(s.p99Ms, c.p99);
        EXPECT_DOUBLE_EQ(s.allocationsPerFrame, 2);
    }
    // Of 200 frames the 99th percentile is the 198th: the two slowest are outliers beyond it.
    engine::FrameFigures f;
    for (int i = 1; i <= 200; ++i) f.Add(i, i == 7 ? 40 : 0);
    f.SetCpuMs(400);
    const auto s = f.Summarize();
    EXPECT_DOUBLE_EQ(s.p99Ms, 198);
    EXPECT_DOUBLE_EQ(s.allocationsPerFrame, 0.2);
    EXPECT_EQ(s.mostAllocations, 40);
    EXPECT_DOUBLE_EQ(s.cpuMsPerFrame, 2);
}

TEST(FrameFigures, TheLineSaysWhatWasRunAndWhetherAllocationsWereCounted) {
    engine::FrameFigures counted, uncounted, none;
    counted.Add(2.5, 3);
    counted.Add(1.5, 1);
    uncounted.Add(2, -1);
    EXPECT_EQ(counted.Line("renderer software"),
              "benchmark: frames 2, ms min 1.500 median 1.500 p99 2.500 mean 2.000, cpu ms 0.000, allocations 2.00 "
              "(most 3), renderer software");
    EXPECT_NE(uncounted.Line("x").find(", allocations not counted, x"), std::string::npos);
    EXPECT_NE(none.Line("x").find("benchmark: frames 0,"), std::string::npos);
}

}  // namespace
