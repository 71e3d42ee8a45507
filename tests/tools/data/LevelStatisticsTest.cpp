// The level statistics files byte for byte on small catalogues made in code, the group counts at
// their bounds, the planned table, and the errors that must leave the old file untouched.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/content/TestImages.h"
#include "tools/data/LevelStatistics.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using datatools::LevelStatistics;

std::shared_ptr<LevelInfo> Level(int layers, const std::vector<Cell>& tiles) {
    auto level = std::make_shared<LevelInfo>(MakeLevel(LevelImage(layers, tiles)));
    return level;
}

// `n` tiles on layer 0 of a level of `layers` layers (the others empty): n uncovered tiles.
std::shared_ptr<LevelInfo> Flat(int layers, int n) {
    std::vector<Cell> cells;
    for (int i = 0; i < n; ++i) cells.push_back({0, i % 9, i / 9});
    return Level(layers, cells);
}

// 300 levels: group 1 (levels 1-15) all with many uncovered tiles summing to 899; group 2 at
// the bounds of the "few" and "many" columns; every other group 15 tiles on 3 layers.
std::vector<std::shared_ptr<LevelInfo>> ThreeHundred() {
    std::vector<std::shared_ptr<LevelInfo>> levels;
    for (int i = 0; i < 14; ++i) levels.push_back(Flat(2, 60));
    levels.push_back(Flat(2, 59));
    for (int i = 0; i < 5; ++i) levels.push_back(Flat(4, 11));
    for (int i = 0; i < 5; ++i) levels.push_back(Flat(5, 19));
    for (int i = 0; i < 3; ++i) levels.push_back(Flat(8, 10));
    for (int i = 0; i < 2; ++i) levels.push_back(Flat(2, 20));
    while (levels.size() < 300) levels.push_back(Flat(3, 15));
    return levels;
}

std::string ExpectedGroups() {
    std::string text = LevelStatistics::kGroupHeader;
    text += "1->15,0,15,15,0,0,0,0,0,0,59\n";
    text += "16->30,3,2,2,0,5,5,0,0,3,14\n";
    for (int g = 2; g < 20; ++g)
        text += std::to_string(15 * g + 1) + "->" + std::to_string(15 * g + 15) + ",0,0,0,15,0,0,0,0,0,15\n";
    return text;
}

TEST(LevelStatistics, PerLevelLinesHaveEightFieldsPlusOnePerLayerOfTheWidestLevel) {
    const engine::Vec2Int odd{8, 8};
    std::vector<std::shared_ptr<LevelInfo>> levels{
        // 2 layers: a full bottom layer, one tile above its centre-left block.
        Level(2, Concat({Full(0, {9, 9}), {{1, 3, 3}}})),
        // 3 layers: a 2 x 2 block, one tile over it, one tile over that.
        Level(3, {{0, 3, 3}, {0, 4, 3}, {0, 3, 4}, {0, 4, 4}, {1, 3, 3}, {2, 4, 4}}),
        // 2 layers: one tile under a full odd layer, covered by four.
        Level(2, Concat({{{0, 4, 4}}, Full(1, odd)})),
    };
    TempDir dir;
    LevelStatistics stats(levels, dir.path());
    std::string error;
    ASSERT_TRUE(stats.ExportValuesThatDependOnLevelImages(&error)) << error;
    EXPECT_EQ(ReadFile(dir / LevelStatistics::kLevelImageValuesFile),
              "82,78,4,0,0,0,1,2,81,1,0\n"
              "6,1,5,0,0,0,2,3,4,1,1\n"
              "65,64,0,0,0,1,4,2,1,64,0\n");

    // Extra columns go after the documented ones, which stay as they are.
    const LevelStatistics::Text withExtra =
        stats.ValuesThatDependOnLevelImagesCsv({{"0.5", "12"}, {"", ""}, {"1.000", "3"}});
    ASSERT_TRUE(withExtra.ok()) << withExtra.error;
    EXPECT_EQ(withExtra.text,
              "82,78,4,0,0,0,1,2,81,1,0,0.5,12\n"
              "6,1,5,0,0,0,2,3,4,1,1,,\n"
              "65,64,0,0,0,1,4,2,1,64,0,1.000,3\n");
}

TEST(LevelStatistics, GroupsCountTheirBoundsAndTruncateTheAverage) {
    TempDir dir;
    LevelStatistics stats(ThreeHundred(), dir.path());
    EXPECT_EQ(stats.CalTileCountAverage(1, 15), 59);
    EXPECT_EQ(stats.CountLowRevealTileLevel(16, 30), 3);   // 11 is not "few"
    EXPECT_EQ(stats.CountHighRevealTileLevel(16, 30), 2);  // 19 is not "many"
    EXPECT_EQ(stats.CountLevelWithXLayer(16, 30, 8), 3);
    std::string error;
    ASSERT_TRUE(stats.ExportGroup15Values(&error)) << error;
    EXPECT_EQ(ReadFile(dir / LevelStatistics::kGroup15ValuesFile), ExpectedGroups());
}

TEST(LevelStatistics, DiffIsPlannedMinusComputed) {
    TempDir dir;
    std::string planned = "1,15,14,0,0,0,0,0,0,60,ignored\r\n";  // a spreadsheet's line ends
    for (int g = 1; g < 20; ++g) planned += "3,4,0,5,5,5,0,0,0,60\r\n";
    WriteFile(dir / LevelStatistics::kGroup15PlannedFile, planned);
    LevelStatistics stats(ThreeHundred(), dir.path());
    std::string error;
    ASSERT_TRUE(stats.ExportGroup15ValuesDiffWithPlannedValue(&error)) << error;
    std::string expected = LevelStatistics::kGroupHeader;
    expected += "1->15,1,0,-1,0,0,0,0,0,0,1\n";
    expected += "16->30,0,2,-2,5,0,0,0,0,-3,46\n";
    for (int g = 2; g < 20; ++g)
        expected += std::to_string(15 * g + 1) + "->" + std::to_string(15 * g + 15) + ",3,4,0,-10,5,5,0,0,0,45\n";
    EXPECT_EQ(ReadFile(dir / LevelStatistics::kGroup15DiffFile), expected);
}

TEST(LevelStatistics, PlannedRowsAreReadAsWholeNumbers) {
    std::vector<LevelStatistics::Group15Value> rows;
    std::string row = "3,4,0,5,5,5,0,0,0,60\n", error;
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += row;
    ASSERT_TRUE(LevelStatistics::ParsePlannedValues("\xEF\xBB\xBF" + twenty, "plan.csv", rows, &error)) << error;
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0].lowRevealTile, 3);
    EXPECT_EQ(rows[0].levelWithILayerCount[3], 5);
    EXPECT_EQ(rows[19].avgTileCount, 60);

    struct Case {
        std::string text, message;
    };
    std::string badField = twenty;
    badField.replace(badField.find("\n3,4,0") + 1 + 2, 1, "x");  // line 2, field 2
    const std::vector<Case> cases{
        {"", "has 0 lines; the plan needs 20 rows"},
        {twenty.substr(0, 19 * row.size()), "has 19 lines"},
        {"3,4,0,5,5\n" + twenty, "line 1 has 5 fields; a planned row needs 10 whole numbers"},
        {badField, "line 2, field 2: \"x\" is not a whole number"},
        {"3,4,0,5,5,5,0,0,0,6.5\n" + twenty, "line 1, field 10: \"6.5\" is not a whole number"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(LevelStatistics::ParsePlannedValues(c.text, "plan.csv", rows, &error)) << c.message;
        EXPECT_NE(error.find("plan.csv: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(LevelStatistics, MissingInputsNameWhatIsMissingAndKeepTheOldFile) {
    TempDir dir;
    const std::string old = "the previous export\n";
    for (const char* f : {LevelStatistics::kLevelImageValuesFile, LevelStatistics::kGroup15ValuesFile,
                          LevelStatistics::kGroup15DiffFile})
        WriteFile(dir / f, old);
    auto keptOld = [&] {
        for (const char* f : {LevelStatistics::kLevelImageValuesFile, LevelStatistics::kGroup15ValuesFile,
                              LevelStatistics::kGroup15DiffFile})
            if (ReadFile(dir / f) != old) return false;
        for (const auto& e : fs::directory_iterator(dir / "Assets"))
            if (e.path().extension() == ".tmp") return false;
        return true;
    };
    std::string error;

    // Too few levels for the groups.
    auto few = ThreeHundred();
    few.resize(299);
    LevelStatistics short299(few, dir.path());
    EXPECT_FALSE(short299.ExportGroup15Values(&error));
    EXPECT_NE(error.find("the catalogue has 299 level records; the group exports need 300"), std::string::npos)
        << error;

    // A record that did not load, named.
    auto broken = ThreeHundred();
    broken[41] =
        LevelInfo::MakeUnreadable("Assets/_Kestrune/Levels/Infos/LevelInfo42.asset", "the file does not exist");
    LevelStatistics withHole(broken, dir.path());
    EXPECT_FALSE(withHole.ExportValuesThatDependOnLevelImages(&error));
    EXPECT_NE(error.find("level 42: the level record Assets/_Kestrune/Levels/Infos/LevelInfo42.asset is missing"),
              std::string::npos)
        << error;
    EXPECT_FALSE(withHole.ExportGroup15Values(&error));
    EXPECT_NE(error.find("LevelInfo42.asset"), std::string::npos) << error;

    // The planned file: missing, then short.
    LevelStatistics full(ThreeHundred(), dir.path());
    EXPECT_FALSE(full.ExportGroup15ValuesDiffWithPlannedValue(&error));
    EXPECT_NE(error.find("group15PlannedValues.csv: the planned values cannot be read: the file does not exist"),
              std::string::npos)
        << error;
    WriteFile(dir / LevelStatistics::kGroup15PlannedFile, "1,2,3,4,5,6,7,8,9,10\n");
    EXPECT_FALSE(full.ExportGroup15ValuesDiffWithPlannedValue(&error));
    EXPECT_NE(error.find("has 1 line; the plan needs 20 rows"), std::string::npos) << error;

    EXPECT_TRUE(keptOld());
}

}  // namespace
}  // namespace kestrune::test
