// The think-time recorder in a real play scene: its buckets, time counted only while the board
// is in play, the level's entry written at the win and kept in the record file across runs, and
// the CSV export of the record.
#include <gtest/gtest.h>

#include "app/SceneLoader.h"
#include "engine/core/Log.h"
#include "gameplay/ThinkCounter.h"
#include "tests/content/TestImages.h"
#include "tests/gameplay/GameplayFixture.h"

namespace kestrune::test {
namespace {

TEST(ThinkCounterBuckets, WholeSecondsWithEverythingFromTenInTheLast) {
    const std::vector<std::pair<float, int>> cases{{0.f, 0},   {0.4f, 0},  {0.999f, 0}, {1.f, 1},  {3.5f, 3},
                                                   {9.99f, 9}, {10.f, 10}, {25.f, 10},  {1e9f, 10}};
    for (const auto& [seconds, bucket] : cases) EXPECT_EQ(ThinkCounter::Bucket(seconds), bucket) << seconds;
}

TEST(ThinkCountRecordExport, UnplayedEntriesWriteZeroZero) {
    ThinkCountRecord record;
    EXPECT_EQ(record.ExportCsv(), "");
    record.levelRecords.emplace();
    record.levelRecords->resize(3);
    (*record.levelRecords)[1] = LevelThinkRecord({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 4}, {0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0});
    (*record.levelRecords)[2].match3ThinkCounts = std::vector<int>(11, 1);
    EXPECT_EQ(record.ExportCsv(),
              "0,0\n"
              "1,2,3,0,0,0,0,0,0,0,4,0,0,5,0,0,0,0,0,0,0,0\n"
              "0,1,1,1,1,1,1,1,1,1,1,1\n");

    // The stored form reads back as it was.
    ThinkCountRecord back;
    std::string error;
    ASSERT_TRUE(ThinkCountRecord::FromJson(record.ToJson(), back, &error)) << error;
    EXPECT_EQ(back.ExportCsv(), record.ExportCsv());
    for (const char* bad : {"[]", "{\"levelRecords\": 3}", "{\"levelRecords\": [{\"pickTileThinkCounts\": [1, -2]}]}",
                            "{\"levelRecords\": [{\"match3ThinkCounts\": \"x\"}]}", "{broken",
                            "{\"levelRecords\": [{\"pickTileThinkCounts\": [1], \"match3ThinkCounts\": [1, 2]}]}",
                            "{\"levelRecords\": [{\"match3ThinkCounts\": [0,0,0,0,0,0,0,0,0,0,0,0]}]}"})
        EXPECT_FALSE(ThinkCountRecord::FromJson(bad, back, &error)) << bad;
    EXPECT_EQ(error, "levelRecords[0].match3ThinkCounts holds 12 counts, not 11");

    // Short lists made in memory are refused by the export too, which writes nothing, rather
    // than a line of fewer columns ("1,1,2").
    const TempDir dir;
    ThinkCountRecord shortLists;
    shortLists.levelRecords.emplace();
    shortLists.levelRecords->emplace_back(std::vector<int>(11, 0), std::vector<int>(11, 0));
    shortLists.levelRecords->emplace_back(std::vector<int>{1}, std::vector<int>{1, 2});
    EXPECT_FALSE(shortLists.Export(dir.path(), &error));
    EXPECT_EQ(error, "Assets/think.csv not written: levelRecords[1].pickTileThinkCounts holds 1 counts, not 11");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ThinkCountRecord::kExportFile));
}

class ThinkCounterPlay : public GameplayTest {
protected:
    // Six tiles on one layer, two triples (types 0 0 0 1 1 1 in board order), numbered `index`.
    void Start(int index) {
        auto level = FlatLevel(2);
        level->index = index;
        SetChapter({level}, 2);
        PlayChapterLevel(0, 0);
        harness.LoadScene(SceneLoader::SceneGamePlay);
        engine::Node* root = harness.engine().activeScene()->root();
        game = root->GetComponentInChildren<GameController>(true);
        bar = game->catSlotController.get();
        // The scene's own recorder, its record in the test's folder.
        counter = root->GetComponentInChildren<ThinkCounter>(true);
        ASSERT_NE(counter, nullptr);
        counter->recordFile = dir / "ThinkCountRecord.json";
        harness.Step(1);
        Retype(Board(), {0, 0, 0, 1, 1, 1});
    }
    void Tap(int i) { TapTile(Board()[static_cast<size_t>(i)]); }

    TempDir dir;
    ThinkCounter* counter = nullptr;
};

TEST_F(ThinkCounterPlay, WinWritesTheLevelsEntryAndKeepsItAcrossRuns) {
    Start(4);
    harness.Advance(0.5);
    Tap(0);  // 0.5 s after play began
    harness.Advance(2.5);
    Tap(0);  // 2.5 s
    Tap(0);  // at once
    Settle();
    harness.Advance(12);
    Tap(0);  // 12 s
    Tap(0);
    Tap(0);
    ASSERT_TRUE(harness.StepUntil([&] { return winScreen->shows > 0; }));

    const std::vector<int> picks{4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(counter->pickTileThinkCounts, picks);
    // One triple cleared a few seconds in, the next after the 12 s wait.
    int early = 0;
    for (int b = 2; b <= 5; ++b) early += counter->match3ThinkCounts[static_cast<size_t>(b)];
    EXPECT_EQ(early, 1);
    EXPECT_EQ(counter->match3ThinkCounts[10], 1);

    // Winning level 4 with no entries makes entries 0 .. 3; the file holds them.
    ThinkCountRecord saved;
    std::string error;
    ASSERT_TRUE(ThinkCountRecord::Load(dir / "ThinkCountRecord.json", saved, &error)) << error;
    ASSERT_TRUE(saved.levelRecords);
    ASSERT_EQ(saved.levelRecords->size(), 4u);
    const std::string csv = saved.ExportCsv();
    EXPECT_EQ(csv.substr(0, 12), "0,0\n0,0\n0,0\n");
    const std::string last = csv.substr(12);
    EXPECT_EQ(std::count(last.begin(), last.end(), ','), 21) << last;
    EXPECT_EQ(last.substr(0, 22), "4,0,1,0,0,0,0,0,0,0,1,");

    // The next run (a fresh scene and counter) reads the record and adds level 2 beside it.
    Start(2);
    harness.Advance(1.5);
    for (int i = 0; i < 6; ++i) Tap(0);
    ASSERT_TRUE(harness.StepUntil([&] { return winScreen->shows > 0; }));
    ASSERT_TRUE(ThinkCountRecord::Load(dir / "ThinkCountRecord.json", saved, &error)) << error;
    ASSERT_EQ(saved.levelRecords->size(), 4u);
    EXPECT_EQ((*saved.levelRecords)[1].pickTileThinkCounts, (std::vector<int>{5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ((*saved.levelRecords)[3].pickTileThinkCounts, picks);
    EXPECT_FALSE((*saved.levelRecords)[0].pickTileThinkCounts);
}

TEST_F(ThinkCounterPlay, TimeOutsidePlayDoesNotCount) {
    Start(1);
    harness.Advance(0.5);
    game->Pause();  // paused
    harness.Advance(5);
    game->Resume();
    Tap(0);
    EXPECT_EQ(counter->pickTileThinkCounts[0], 1);
    EXPECT_LT(counter->pickTileTick, 0.01f);
}

TEST_F(ThinkCounterPlay, LevelsWithoutANumberAndUnreadableRecordsAreLeftAlone) {
    Start(0);  // a tutorial map's record index
    for (int i = 0; i < 6; ++i) Tap(0);
    ASSERT_TRUE(harness.StepUntil([&] { return winScreen->shows > 0; }));
    EXPECT_FALSE(std::filesystem::exists(dir / "ThinkCountRecord.json"));

    // A record file the game cannot read is never replaced: it may still be mended by hand.
    WriteFile(dir / "ThinkCountRecord.json", "{\"levelRecords\": [ broken");
    Start(1);
    for (int i = 0; i < 6; ++i) Tap(0);
    ASSERT_TRUE(harness.StepUntil([&] { return winScreen->shows > 0; }));
    EXPECT_EQ(ReadFile(dir / "ThinkCountRecord.json"), "{\"levelRecords\": [ broken");
    EXPECT_TRUE(harness.log().Contains("Think times are not recorded in this run", engine::LogLevel::Error));
}

}  // namespace
}  // namespace kestrune::test
