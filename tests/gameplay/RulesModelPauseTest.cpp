// The rules model paused and resumed around a landing: a tile that fills the bar while the game
// is paused loses the level when play goes on (never leaving it full and idle), whether it
// landed during the pause or just before it; a landing that completes a triple meanwhile loses
// nothing, and a level already lost is lost once.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/model/RulesModel.h"

namespace kestrune {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// One row of tiles on one layer, nothing covered: every tile can be tapped.
RulesModel Row(const std::vector<int>& types, int maxTile) {
    std::vector<std::pair<int, engine::Vec2Int>> cells;
    for (size_t i = 0; i < types.size(); ++i) cells.push_back({0, {static_cast<int>(i), 0}});
    DealtBoard b;
    b.layout = std::make_shared<BoardLayout>(BoardLayout::FromTiles(cells, 1, AlternateType::Horizontal));
    for (const auto& t : b.layout->tiles) b.types.push_back(types[static_cast<size_t>(t.pos.x)]);
    b.unknown.assign(b.types.size(), false);
    RulesConfig config;
    config.maxTile = maxTile;
    config.comboScores = {10};
    config.comboTimes = {1.f};
    return RulesModel(std::move(b), std::move(config), engine::Rng(1));
}

int Lost(const RulesModel& m) {
    int n = 0;
    for (const RulesEvent& e : m.events()) n += e.kind == RulesEventKind::Lost ? 1 : 0;
    return n;
}

void Frames(RulesModel& m, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) m.Advance(kFrame);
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
        RulesModel m = Row(c.types, 4);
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
