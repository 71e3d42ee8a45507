// Players' win rates from the analytics files: level events counted per chapter and level, the
// same plays in two services' streams counted once, rotated files read with their stream.
#include <gtest/gtest.h>

#include "tests/content/TestImages.h"
#include "tools/data/PlayerWinRates.h"

namespace kestrune::test {
namespace {

using datatools::PlayerWinRates;

std::string Event(const std::string& name) {
    return "{\"time\": \"2026-12-24T06:00:00Z\", \"name\": \"" + name + "\", \"params\": {}}\n";
}

TEST(PlayerWinRates, CountsStartsAndWinsOfEachLevel) {
    PlayerWinRates rates;
    std::vector<std::string> warnings;
    rates.ReadText(Event("gamestartchapter1_level2") + Event("gamestartchapter1_level2") +
                       Event("gameendchapter1_level2") + Event("gamestartchapter2_level1") +
                       Event("gamestartchapter1_level2x") + Event("ad_impression") + "\n[1, 2]\n",
                   "a.jsonl", warnings);
    EXPECT_EQ(rates.PlaysOf(0, 1).starts, 2);
    EXPECT_EQ(rates.PlaysOf(0, 1).wins, 1);
    EXPECT_EQ(rates.PlaysOf(1, 0).starts, 1);
    EXPECT_EQ(rates.PlaysOf(0, 0).starts, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "a.jsonl: 1 line skipped, not an analytics event (first: line 8)");

    GameInformation catalogue;
    catalogue.chapterInfos.resize(2);
    auto a = std::make_shared<LevelInfo>(), b = std::make_shared<LevelInfo>(), c = std::make_shared<LevelInfo>();
    catalogue.chapterInfos[0].levelInfos = {a, b};
    catalogue.chapterInfos[1].levelInfos = {c};
    catalogue.levelInfos = {a, b, c};
    EXPECT_EQ(rates.WinRateColumn(catalogue), (std::vector<std::string>{"", "0.500", "0.000"}));
    catalogue.chapterInfos[1].isInfinite = true;  // its levels are not logged by number
    EXPECT_EQ(rates.WinRateColumn(catalogue).back(), "");
}

TEST(PlayerWinRates, AFolderCountsOneStreamWithItsRotatedFiles) {
    TempDir dir;
    const std::string older = Event("gamestartchapter1_level1") + Event("gameendchapter1_level1");
    const std::string newer = Event("gamestartchapter1_level1");
    WriteFile(dir / "analytics-engine.1.jsonl", older);
    WriteFile(dir / "analytics-engine.jsonl", newer);
    WriteFile(dir / "analytics-mobile.jsonl", newer);  // the same plays, still queued in part
    WriteFile(dir / "settings.json", "{\n  \"Data\": \"\"\n}\n");
    PlayerWinRates rates;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(rates.Read(dir.path(), warnings, &error)) << error;
    EXPECT_EQ(rates.PlaysOf(0, 0).starts, 2);
    EXPECT_EQ(rates.PlaysOf(0, 0).wins, 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(
        warnings[0].find("2 analytics streams (analytics-engine, analytics-mobile) hold the same events; counting "
                         "analytics-engine only"),
        std::string::npos)
        << warnings[0];

    TempDir empty;
    EXPECT_FALSE(rates.Read(empty.path(), warnings, &error));
    EXPECT_NE(error.find("no analytics files (*.jsonl) in the folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace kestrune::test
