// The rules model paused and resumed around a landing: a tile that fills the bar while the game
// is paused loses the level when play goes on (never leaving it full and idle), whether it
// landed during the pause or just before it; a landing that completes a triple meanwhile loses
// nothing, and a level already lost is lost once.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/model/RulesModel.h"
#include "tests/gameplay/RowBoard.h"

namespace kestrune {
namespace {

using test::Frames;
using test::kFrame;
using test::Row;

int Lost(const RulesModel& m) {
    int n = 0;
    for (const RulesEvent& e : m.events()) n += e.kind == RulesEventKind::Lost ? 1 : 0;
    return n;
}

TEST(RulesModelPause, ALandingWhilePausedIsSettledWhenPlayGoesOn) {
    struct Case {
        const char* what;
        std::vector<int> types;  // tapped left to right; the last one flies when the pause comes
        double pauseAfter;       // seconds into its flight
        bool lostWhilePaused;
        bool lostOnResume;
    } cases[] = {
        {"the bar fills during the pause", {1, 2, 3, 4}, 0.1, false, true},
        {"the bar filled before the pause", {1, 2, 3, 4}, 0.6, true, true},
        {"a triple lands during the pause", {1, 2, 1, 1}, 0.1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesModel m = Row<RulesModel>(c.types, 4);
        const int last = static_cast<int>(c.types.size()) - 1;
        for (int i = 0; i < last; ++i) {
            ASSERT_EQ(m.Tap(i), RulesModel::Result::Done);
            Frames(m, 0.5);
        }
        ASSERT_FALSE(m.lost());
        ASSERT_EQ(m.Tap(last), RulesModel::Result::Done);
        Frames(m, c.pauseAfter);
        m.SetPlaying(false);
        Frames(m, 2.0);
        EXPECT_EQ(m.lost(), c.lostWhilePaused);
        EXPECT_EQ(Lost(m), c.lostWhilePaused ? 1 : 0);
        m.SetPlaying(true);
        Frames(m, kFrame);
        EXPECT_EQ(m.lost(), c.lostOnResume) << "bar " << m.bar().size() << "/" << m.maxTile();
        EXPECT_EQ(Lost(m), c.lostOnResume ? 1 : 0) << "one loss, however it came";
    }
}

}  // namespace
}  // namespace kestrune
