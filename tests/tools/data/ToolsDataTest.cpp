// kestrune-tools stats and think, run as a designer runs them on a small project folder made by
// the test: the files byte for byte, the optional columns after the documented ones, and the
// errors (exit status 1, a message naming what is missing, no file written).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "content/GameInformation.h"
#include "gameplay/ThinkCountRecord.h"
#include "tests/content/TestImages.h"
#include "tests/services/ClickHouseServer.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// Starts the built tool as a separate process and judges it by its exit status, its captured
// output and the files it leaves. The fixture first fills a temporary project with three level
// images, their records, a catalogue and a configuration; Tool then runs one command line and
// returns a ToolRun, and the tests compare the CSV files under `root`. Event logs, think-time
// records and captured output go to a second folder, `scratch`, apart from the project. Runs
// within a test share both folders, so a later run can overwrite a file that an earlier one wrote.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

class ToolsData : public ::testing::Test {
protected:
    ToolsData() {
        // Three levels: 2 layers, 3 layers, 2 layers (see LevelStatisticsTest for the figures).
        AddLevel(1, LevelImage(2, Concat({Full(0, {9, 9}), {{1, 3, 3}}})));
        AddLevel(2, LevelImage(3, {{0, 3, 3}, {0, 4, 3}, {0, 3, 4}, {0, 4, 4}, {1, 3, 3}, {2, 4, 4}}));
        AddLevel(3, LevelImage(2, Concat({{{0, 4, 4}}, Full(1, {8, 8})})));
        WriteCatalogue("{\"from\": 1, \"to\": 3}");
        WriteFile(root / GameInformation::configPath, "{}");
    }
    // Writes the image before the record that refers to it by its path relative to the project.
    // ASSERT_TRUE only works in a function returning void, which a constructor is not; a failure
    // here leaves this call alone, and the constructor goes on with the next level.
    void AddLevel(int n, const engine::Picture& image) {
        const std::string png = "Assets/_Kestrune/Levels/Images/Level" + std::to_string(n) + "Shape.png";
        std::string error;
        fs::create_directories((root / png).parent_path());
        ASSERT_TRUE(LevelInfo::SaveLevelImagePng(image, root / png, &error)) << error;
        LevelInfo level;
        level.index = n;
        level.levelImagePath = png;
        // Matches the three tileTypeInfos of the catalogue below.
        level.usedTileTypeCount = 3;
        ASSERT_TRUE(
            level.SaveAsset(root / ("Assets/_Kestrune/Levels/Infos/LevelInfo" + std::to_string(n) + ".asset"), &error))
            << error;
    }
    // `levels` is pasted unquoted into the levelInfos array, so it can be a range object such as
    // {"from": 1, "to": 3} or plain numbers such as 1, 2, 3, 4. A second call replaces the
    // catalogue, but startLevel and endLevel stay 1 and 3.
    void WriteCatalogue(const std::string& levels) {
        WriteFile(root / GameInformation::cataloguePath, R"({
          "allLanguageCodes": ["en"], "helpItemInfos": [],
          "chapterInfos": [{"chapterID": 0, "chapterNameTerm": "c", "chapterDescriptionTerm": "d",
                            "levelInfos": [)" + levels + R"(], "startLevel": 1, "endLevel": 3,
                            "tileTypeInfos": [{"id": 1, "sprReveal": "", "sprCover": ""},
                                              {"id": 2, "sprReveal": "", "sprCover": ""},
                                              {"id": 3, "sprReveal": "", "sprCover": ""}]}],
          "tutorialMapInfos": [1, 2],
          "comboInfo": {"comboScores": [10], "comboTimes": [2.0]}})");
    }
    // `args` goes through the shell as it stands, so callers put single quotes around paths
    // themselves. Each run overwrites the two capture files, which is why their text is copied
    // into the result.
    ToolRun Tool(const std::string& args) {
        const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
        const std::string command = std::string("'") + KESTRUNE_TOOLS_BINARY + "' " + args + " >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        ToolRun r;
        // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256. Anything but a normal exit becomes -1, which matches none of the statuses the tests
        // expect.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    [[nodiscard]] std::string RootArg() const { return " --root '" + root.string() + "'"; }

    TempDir project, scratch;
    // Bound to `project`, so it has to be declared after it.
    const fs::path& root = project.path();
};

// One row per level. The first number is the tile count, which the next five add up to (78 + 4 =
// 82 in the first row); the eighth is the number of layers, and the last three are the tiles on
// each layer, so level 2 ends in 4,1,1 for its 6 tiles.
constexpr const char* kDocumented =
    "82,78,4,0,0,0,1,2,81,1,0\n"
    "6,1,5,0,0,0,2,3,4,1,1\n"
    "65,64,0,0,0,1,4,2,1,64,0\n";

// Only text closed by a newline counts as a line: "a\nb" gives just "a". A last row without its
// newline would therefore show up as a missing row.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST_F(ToolsData, StatsLevelsWritesTheDocumentedFile) {
    const ToolRun r = Tool("stats levels" + RootArg());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(root / "Assets/levelImageValues.csv"), kDocumented);
}

// The players' column is wins divided by starts: level 1 has 1 / 1 = 1.000, level 2 has 0 / 2 =
// 0.000, and level 3, with no events, leaves the field empty.
TEST_F(ToolsData, BotAndPlayerColumnsFollowTheDocumentedOnes) {
    // One start and one win of level 1, two starts of level 2, a line cut short at the end.
    WriteFile(scratch / "events.jsonl",
              "{\"time\": \"2026-12-24T06:00:00Z\", \"name\": \"gamestartchapter1_level1\", \"params\": {}}\n"
              "{\"time\": \"2026-12-24T06:01:00Z\", \"name\": \"gameendchapter1_level1\", \"params\": {}}\n"
              "{\"time\": \"2026-12-24T06:02:00Z\", \"name\": \"gamestartchapter1_level2\", \"params\": {}}\n"
              "{\"time\": \"2026-12-24T06:03:00Z\", \"name\": \"ad_impression\", \"params\": {\"value\": 1}}\n"
              "{\"time\": \"2026-12-24T06:04:00Z\", \"name\": \"gamestartchapter1_level2\", \"params\": {}}\n"
              "{\"time\": \"2026-12-24T06:05:00Z\", \"na");
    const std::string args = "stats levels --bot 4 --solver 3 --seed 9 --threads 2 --analytics '" +
                             (scratch / "events.jsonl").string() + "'" + RootArg();
    const ToolRun r = Tool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the cut line is reported. The ad_impression line is a valid event that is neither a
    // start nor a win, so it is not counted as skipped.
    EXPECT_NE(r.err.find("events.jsonl: 1 line skipped, not an analytics event (first: line 6)"), std::string::npos)
        << r.err;
    const std::string first = ReadFile(root / "Assets/levelImageValues.csv");
    const std::vector<std::string> lines = Lines(first), documented = Lines(kDocumented);
    ASSERT_EQ(lines.size(), 3u) << first;
    for (size_t i = 0; i < 3; ++i) {
        // The comma is part of the comparison, so the documented columns must be unchanged and end
        // exactly where the extra ones begin.
        ASSERT_EQ(lines[i].substr(0, documented[i].size() + 1), documented[i] + ",") << lines[i];
        const std::string extra = lines[i].substr(documented[i].size() + 1);
        // bot win rate, bot mean picks, solver's winnable share, players' win rate
        EXPECT_EQ(std::count(extra.begin(), extra.end(), ','), 3) << extra;
    }
    // The first level (82 tiles) cannot be dealt in triples: no bot figures. The third has no plays.
    EXPECT_EQ(lines[0].substr(documented[0].size()), ",,,,1.000");
    // Two triples on a small pyramid: every deal is won and picks all six tiles.
    EXPECT_EQ(lines[1].substr(documented[1].size()), ",1.000,6.00,1.000,0.000");
    EXPECT_TRUE(lines[2].ends_with(",")) << lines[2];

    // The same seed gives the same figures, on any number of threads.
    EXPECT_EQ(Tool("stats levels --policy sloppy" + RootArg()).status, 2);
    // 4294967296 is 2^32, one more than an unsigned 32-bit number can hold; it must be refused,
    // not wrapped to 0. Bad arguments exit with 2, bad input files with 1.
    EXPECT_EQ(Tool("stats levels --bot 1 --seed 4294967296" + RootArg()).status, 2);
    ASSERT_EQ(Tool(args).status, 0);
    EXPECT_EQ(ReadFile(root / "Assets/levelImageValues.csv"), first);
    std::string oneThread = args;
    // 11 is the length of "--threads 2"; the seed and all other arguments stay the same, so only
    // the thread count can change the result.
    oneThread.replace(oneThread.find("--threads 2"), 11, "--threads 1");
    ASSERT_EQ(Tool(oneThread).status, 0);
    EXPECT_EQ(ReadFile(root / "Assets/levelImageValues.csv"), first);
}

// The same plays on the players' events server (a real ClickHouse server): the same column, each
// event counted once by its id though one reached the server twice.
TEST_F(ToolsData, PlayersWinRatesFromTheServerAreThoseOfTheFiles) {
    ClickHouseServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    // Has to come before the INSERT below, which writes to kestrune.events.
    ASSERT_EQ(Tool("analytics setup --clickhouse " + server.url()).status, 0);
    WriteFile(scratch / "events.jsonl",
              "{\"time\": \"2026-12-24T06:00:00.000Z\", \"name\": \"gamestartchapter1_level1\", \"params\": {}}\n"
              "{\"time\": \"2026-12-24T06:01:00.000Z\", \"name\": \"gameendchapter1_level1\", \"params\": {}}\n"
              "{\"time\": \"2026-12-24T06:02:00.000Z\", \"name\": \"gamestartchapter1_level2\", \"params\": {}}\n"
              "{\"time\": \"2026-12-24T06:03:00.000Z\", \"name\": \"gamestartchapter1_level2\", \"params\": {}}\n");
    bool ok = false;
    // Five rows but four ids, which stand for the four events of the file above. Columns not named
    // here take their defaults.
    server.Query(
        "INSERT INTO kestrune.events (name, chapter, level, id) FORMAT JSONEachRow\n"
        R"({"name": "gamestartchapter1_level1", "chapter": 1, "level": 1, "id": "a"})"
        "\n"
        R"({"name": "gameendchapter1_level1", "chapter": 1, "level": 1, "id": "b"})"
        "\n"
        R"({"name": "gamestartchapter1_level2", "chapter": 1, "level": 2, "id": "c"})"
        "\n"
        R"({"name": "gamestartchapter1_level2", "chapter": 1, "level": 2, "id": "d"})"
        "\n"
        R"({"name": "gamestartchapter1_level2", "chapter": 1, "level": 2, "id": "d"})"
        "\n",
        &ok);
    ASSERT_TRUE(ok);
    ToolRun r = Tool("stats levels --analytics '" + (scratch / "events.jsonl").string() + "'" + RootArg());
    ASSERT_EQ(r.status, 0) << r.err;
    // Read now, because the run against the server writes to the same path.
    const std::string fromFiles = ReadFile(root / "Assets/levelImageValues.csv");
    // Neither --bot nor --solver was given, so the players' rate is the only added column: no wins
    // in two starts of level 2.
    EXPECT_EQ(Lines(fromFiles)[1], "6,1,5,0,0,0,2,3,4,1,1,0.000");
    r = Tool("stats levels --analytics clickhouse:" + server.url() + RootArg());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(root / "Assets/levelImageValues.csv"), fromFiles);
    // A server that is not there is a bad input: named, nothing written.
    fs::remove(root / "Assets/levelImageValues.csv");
    server.Kill();
    r = Tool("stats levels --analytics clickhouse:" + server.url() + RootArg());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("127.0.0.1: Couldn't connect to server"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(root / "Assets/levelImageValues.csv"));
}

TEST_F(ToolsData, MissingInputsAreClearErrorsAndWriteNothing) {
    struct Case {
        std::string args, message;
    };
    const std::vector<Case> cases{
        {"stats group15",
         "Assets/group15Values.csv not written: the catalogue has 3 level records; the group exports need 300"},
        {"stats group15-diff", "group15PlannedValues.csv: the planned values cannot be read: the file does not exist"},
        {"stats levels --analytics '" + (scratch / "none.jsonl").string() + "'", "none.jsonl: the file does not exist"},
        {"think export --data-dir '" + (scratch / "nodata").string() + "'",
         "ThinkCountRecord.json: no think-time record here; play a level to the win screen first"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails, and `args` in the
    // message tells which it was.
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args + RootArg());
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    // A level record the catalogue names but that is not there.
    WriteCatalogue("1, 2, 3, 4");
    // Levels 1 to 3 are still complete, yet one missing record must stop the whole file rather
    // than leave three rows.
    const ToolRun r = Tool("stats levels" + RootArg());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("level 4: the level record Assets/_Kestrune/Levels/Infos/LevelInfo4.asset is missing"),
              std::string::npos)
        << r.err;
    // Checked once after all five runs. Nothing above deletes these files, so one written by any
    // of the runs would still be here.
    for (const char* f : {"Assets/levelImageValues.csv", "Assets/group15Values.csv", "Assets/group15ValuesDiff.csv",
                          "Assets/think.csv"})
        EXPECT_FALSE(fs::exists(root / f)) << f;
}

TEST_F(ToolsData, ThinkExportWritesTheRecordOfTheDataFolder) {
    ThinkCountRecord record;
    // Two entries without counts. The first stays that way and exports as 0,0; the second gets 11
    // pick counts followed by 11 match counts, a row of 22 columns.
    record.levelRecords.emplace(2);
    (*record.levelRecords)[1] = LevelThinkRecord({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(record.Save(scratch / "data" / ThinkCountRecord::kFileName));
    // The record is read from --data-dir, while the CSV goes under --root.
    const ToolRun r = Tool("think export --data-dir '" + (scratch / "data").string() + "'" + RootArg());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(root / "Assets/think.csv"), "0,0\n0,1,2,3,4,5,6,7,8,9,10,1,0,0,0,0,0,0,0,0,0,0\n");

    // A record whose count lists are short is refused, named, and writes no row of other columns.
    fs::remove(root / "Assets/think.csv");
    WriteFile(scratch / "data" / ThinkCountRecord::kFileName,
              R"({"levelRecords": [{"pickTileThinkCounts": [1], "match3ThinkCounts": [1, 2]}]})");
    // Both lists are too short, but the message names the pick counts, the first of the two.
    const ToolRun bad = Tool("think export --data-dir '" + (scratch / "data").string() + "'" + RootArg());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("ThinkCountRecord.json: levelRecords[0].pickTileThinkCounts holds 1 counts, not 11"),
              std::string::npos)
        << bad.err;
    EXPECT_FALSE(fs::exists(root / "Assets/think.csv"));
}

TEST_F(ToolsData, StatsCountsCountsPngsAndTiles) {
    // Neither this file nor the .meta file below may be counted: the extension has to be .png in
    // lower case and at the very end of the name.
    WriteFile(root / "Assets/_Kestrune/Levels/Images/b.PNG", "");
    WriteFile(root / "Assets/_Kestrune/Levels/Images/c.png.meta", "");
    const ToolRun r = Tool("stats counts --json '" +
                           (root / "Assets/_Kestrune/Levels/Images/Level2Shape.png").string() + "'" + RootArg());
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole of stdout is parsed, so any other text printed there would make parse throw and
    // fail the test.
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // The three images saved by the fixture, and nothing else in the folder.
    EXPECT_EQ(j.at("levelImages"), 3);
    // Takes the first entry whatever its key, so the test does not depend on how the path is
    // written. Level 2 has 4 + 1 + 1 = 6 tiles.
    EXPECT_EQ(j.at("tileCounts").begin().value(), 6);
}

}  // namespace
}  // namespace kestrune::test
