// The progress line of long tool commands: what it says, that it stays off a pipe, and that it
// clears itself when done.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/Progress.h"

namespace {

TEST(Progress, LineSaysDoneTotalRateAndTimeLeft) {
    struct Case {
        std::int64_t done, total;
        double seconds;
        const char* line;
    } cases[] = {
        {0, 5000, 0, "simulate: 0/5,000 (0 %)"},
        {1200, 5000, 4, "simulate: 1,200/5,000 (24 %) 300/s, 0:13 left"},
        {5000, 5000, 10, "simulate: 5,000/5,000 (100 %) 500/s"},
        {3, 10, 2, "simulate: 3/10 (30 %) 1.5/s, 0:05 left"},
        {90, 100000, 1, "simulate: 90/100,000 (0 %) 90/s, 18:30 left"},
        {10, 0, 1, "simulate: 10 10/s"},  // no total known
        {1, 4000, 1, "simulate: 1/4,000 (0 %) 1.0/s, 1:06:39 left"},
    };
    for (const Case& c : cases) EXPECT_EQ(tools::Progress::Line("simulate", c.done, c.total, c.seconds), c.line);
}

std::string ReadAll(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    for (int ch; (ch = std::fgetc(f)) != EOF;) s += static_cast<char>(ch);
    return s;
}

TEST(Progress, StaysQuietWhenNotATerminal) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        tools::Progress p("deal", 10, f);
        EXPECT_FALSE(p.shown());
        for (int i = 0; i < 10; ++i) p.Step();
        EXPECT_EQ(p.done(), 10);
    }
    EXPECT_EQ(ReadAll(f), "");
    std::fclose(f);
}

TEST(Progress, DrawsInPlaceAndClearsWhenDone) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        tools::Progress p("solve", 4, f, true);
        p.Step(2);  // the first step draws at once
        p.Step();   // within 0.1 s of the last: not drawn
        p.Done();
        p.Step();  // after Done: nothing
    }
    std::string s = ReadAll(f);
    EXPECT_EQ(s.find("\rsolve: 2/4 (50 %)"), 0u) << s;
    EXPECT_EQ(s.find("3/4"), std::string::npos) << s;
    EXPECT_EQ(s.substr(s.size() - 4), "\r\033[K");
    std::fclose(f);
}

}  // namespace
