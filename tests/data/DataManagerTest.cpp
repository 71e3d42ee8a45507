// The player data in a running engine: first start, loading what is stored, the progress
// repair, chapters added after the first start, the 999 cap, saving, reset, and a stored
// document that cannot be read.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/GameInformation.h"
#include "data/DataDocument.h"
#include "data/DataManager.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/Harness.h"
#include "tests/data/StoredDocuments.h"

namespace kestrune {
namespace {

// After the first start, with the three chapters of the fixture's catalogue.
constexpr const char* kFirstStartDocument =
    R"({"firstTime":false,"currentLanguageCode":"en","chapterDatas":[)"
    R"({"id":0,"unlocked":true,"unlockedLevel":0,"clearLevel":-1},)"
    R"({"id":1,"unlocked":false,"unlockedLevel":-1,"clearLevel":-1},)"
    R"({"id":2,"unlocked":false,"unlockedLevel":-1,"clearLevel":-1}],)"
    R"("chapterPlaying":0,"levelPlaying":0,"playCount":0,"musicOn":true,"sfxOn":true,)"
    R"("showedTutorial1":false,"showedTutorial2":false,"finishTutorialMap2":false,)"
    R"("undoCount":4,"hintCount":4,"shuffleCount":4,)"
    R"("lastDayShowAddTilePrompt":"01/01/0001 00:00:00","showAddTilePromptCount":0,)"
    R"("lastDayShowLumadelBanner":"01/01/0001 00:00:00","showLumadelBannerCount":0,"currentTotalScore":0,)"
    R"("reducedMotion":false,"largerText":false})";

// Expected records are built in one expression for comparison as a whole. Levels count from 0 and
// -1 stands for none, so Chapter(0, true, 39, 39) is an open 40-level chapter with its last level
// won.
ChapterData Chapter(std::int32_t id, bool unlocked, std::int32_t unlockedLevel, std::int32_t clearLevel) {
    ChapterData c(id);
    c.unlocked = unlocked;
    c.unlockedLevel = unlockedLevel;
    c.clearLevel = clearLevel;
    return c;
}

// The player data is reached through static calls and would outlive a test, so the fixture unloads
// it before and after each one. A test sets up the catalogue and the stored text first, then calls
// Instance(), which does the loading.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { DataManager::Unload(); }

    // A new run: new engine, empty store, nothing loaded.
    void Restart() {
        // The loaded record goes first, while the engine it was used with still exists.
        DataManager::Unload();
        // Only one engine may exist at a time, and make_unique would build the new harness before
        // the assignment released the old one. Emptying the pointer first avoids that overlap.
        harness.reset();
        harness = std::make_unique<engine::test::Harness>();
    }

    // A catalogue with chapters of these level counts (chapter i has chapterID i).
    GameInformation& Catalogue(std::vector<int> levelCounts = {40, 30, 20}) {
        // Filled in by the callback during BuildScene and used afterwards to add the chapters. The
        // component belongs to the scene, so the returned reference is good only until the next
        // Restart.
        GameInformation* info = nullptr;
        harness->BuildScene("Catalogue", [&](engine::Scene& s) {
            info = s.root()->AddChild("GameInformation")->AddComponent<GameInformation>();
        });
        for (size_t i = 0; i < levelCounts.size(); ++i) {
            ChapterInfo chapter;
            chapter.chapterID = static_cast<std::int32_t>(i);
            // The levels are blank because only their number matters here: it decides which level
            // is a chapter's last.
            for (int n = 0; n < levelCounts[i]; ++n) chapter.levelInfos.push_back(std::make_shared<LevelInfo>());
            info->chapterInfos.push_back(std::move(chapter));
        }
        return *info;
    }

    // Writes straight to the settings, past DataManager. A loaded record does not notice it, so a
    // test that wants the text loaded must call this before its first Instance().
    void Store(const std::string& document) { harness->settings().SetString(DataManager::dataKey, document); }
    // The fallback text keeps a missing key distinct from a key holding an empty string.
    [[nodiscard]] std::string Stored() { return harness->settings().GetString(DataManager::dataKey, "<nothing>"); }
    [[nodiscard]] std::string StoredUnder(const std::string& key) {
        return harness->settings().GetString(key, "<nothing>");
    }

    std::unique_ptr<engine::test::Harness> harness;
};

TEST_F(DataManagerTest, FirstStartStoresAFreshRecordAndKeepsTheFirstStartValuesInMemory) {
    Catalogue();
    DataManager& data = DataManager::Instance();

    // Store and memory differ on purpose at this point: the store holds the blank record with
    // firstTime still true, while memory already has the open first chapter, sound switched on and
    // four of each help item.
    EXPECT_EQ(Stored(), kFreshDocument);
    EXPECT_EQ(harness->settings().saveCount(), 1);
    EXPECT_EQ(DataDocument::Write(data), kFirstStartDocument);

    ASSERT_TRUE(DataManager::Save());
    EXPECT_EQ(Stored(), kFirstStartDocument);
    EXPECT_EQ(harness->settings().saveCount(), 2);
}

TEST_F(DataManagerTest, TheFirstStartTakesTheLanguageOfTheLocalization) {
    Catalogue();
    ASSERT_TRUE(harness->localization().LoadFromText("Key,English,Deutsch\n,en,de\nMenu/Play,Play,Spielen\n"));
    // The language has to be set before the first Instance(), since the first-start values are
    // filled in during that call.
    ASSERT_TRUE(harness->localization().SetLanguage("de"));
    EXPECT_EQ(DataManager::Instance().currentLanguageCode, "de");
}

TEST_F(DataManagerTest, InstanceLoadsOnceAndIsTheSameRecordAfterwards) {
    Catalogue();
    Store(R"({"firstTime":false,"chapterDatas":[],"playCount":7})");
    DataManager& data = DataManager::Instance();
    EXPECT_EQ(data.playCount, 7);
    // With a record already loaded, this text is ignored: playCount stays 7, not 99. The equal
    // address in the next check also means that a reference taken earlier still points at the live
    // record.
    Store(R"({"firstTime":false,"playCount":99})");
    EXPECT_EQ(&DataManager::Instance(), &data);
    EXPECT_EQ(DataManager::Instance().playCount, 7);
}

TEST_F(DataManagerTest, AnEmptyDocumentCountsAsNotYetStartedAndIsNotRewrittenUntilSaved) {
    Catalogue();
    // A readable document without firstTime gets the first-start values in memory only. That
    // differs from a missing key, where the blank record is written at once and counts as one
    // save.
    Store("{}");
    DataManager& data = DataManager::Instance();
    EXPECT_EQ(DataDocument::Write(data), kFirstStartDocument);
    EXPECT_EQ(Stored(), "{}");
    EXPECT_EQ(harness->settings().saveCount(), 0);
}

TEST_F(DataManagerTest, AStoredRecordIsLoadedAsItStands) {
    Catalogue();
    DataManager stored;
    stored.firstTime = false;
    stored.currentLanguageCode = "fr";
    // One record per catalogue chapter, with each open level one past the last won (38 and 39, 3
    // and 4), so loading has nothing to add or repair and the comparison can be exact.
    stored.chapterDatas = std::vector<ChapterData>{ChapterData(0), ChapterData(1), ChapterData(2)};
    (*stored.chapterDatas)[0] = Chapter(0, true, 39, 38);
    (*stored.chapterDatas)[1] = Chapter(1, true, 4, 3);
    stored.chapterPlaying = 1;
    stored.levelPlaying = 4;
    stored.undoCount = 17;
    stored.lastDayShowAddTilePrompt = DateTime::Today();
    Store(DataDocument::Write(stored));

    EXPECT_EQ(DataManager::Instance(), stored);
    ASSERT_TRUE(DataManager::Save());
    EXPECT_EQ(Stored(), DataDocument::Write(stored));
    EXPECT_TRUE(DataManager::Instance().lastDayShowAddTilePrompt.IsToday());
}

// In an unlocked chapter the open level must be the one after the last won, but no higher than the
// last level. With 30 levels, clearLevel 5 gives 6, while clearLevel 29 would give 30 and is held
// at 29.
TEST_F(DataManagerTest, ProgressIsRepairedOnLoad) {
    struct Case {
        bool unlocked;
        int unlockedLevel, clearLevel;
        int expectedUnlockedLevel;
    };
    // Chapter 1 has 30 levels.
    const Case cases[] = {
        {true, 3, 5, 6},     // won beyond the open level: the next one opens
        {true, 3, 3, 4},     // the open level itself won
        {true, 3, 29, 29},   // last level won: stays on the last level
        {true, 3, 40, 29},   // clear level beyond the chapter: capped
        {true, 6, 5, 6},     // nothing to repair
        {true, 0, -1, 0},    // nothing won yet
        {false, -1, 5, -1},  // locked records are left alone
        {false, 3, 5, 3},
    };
    for (const Case& c : cases) {
        // Instance() loads once per run, so each row needs a run of its own; otherwise later rows
        // would be checked against the first row's record.
        Restart();
        Catalogue();
        DataManager stored;
        stored.firstTime = false;
        stored.chapterDatas =
            std::vector<ChapterData>{Chapter(0, true, 0, -1), Chapter(1, c.unlocked, c.unlockedLevel, c.clearLevel)};
        Store(DataDocument::Write(stored));
        const ChapterData& record = (*DataManager::Instance().chapterDatas)[1];
        EXPECT_EQ(record.unlockedLevel, c.expectedUnlockedLevel)
            << "unlocked " << c.unlocked << ", unlockedLevel " << c.unlockedLevel << ", clearLevel " << c.clearLevel;
        // The repair moves only unlockedLevel. A clearLevel of 40 stays 40 even though the chapter
        // ends at level 29.
        EXPECT_EQ(record.clearLevel, c.clearLevel);
        EXPECT_EQ(record.unlocked, c.unlocked);
    }
}

TEST_F(DataManagerTest, ChaptersAddedAfterTheFirstStartGetRecords) {
    Catalogue({40, 30, 20, 10});
    // Stored when the game had two chapters, the second one finished.
    Store(R"({"firstTime":false,"chapterDatas":[)"
          R"({"id":0,"unlocked":true,"unlockedLevel":39,"clearLevel":39},)"
          R"({"id":1,"unlocked":true,"unlockedLevel":29,"clearLevel":29}]})");
    // Two records are stored for four chapters, so loading appends the other two in order. Chapter
    // 2 opens because level 29, the last of chapter 1's 30, is won; chapter 3 stays locked because
    // nothing in chapter 2 is won yet.
    const std::vector<ChapterData>& list = *DataManager::Instance().chapterDatas;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2], Chapter(2, true, 0, -1));  // opened: the last level before it is won
    EXPECT_EQ(list[3], Chapter(3, false, -1, -1));
    EXPECT_NE(DataManager::Instance().GetChapterData(3), nullptr);
}

TEST_F(DataManagerTest, AStartedRecordWithoutChapterListGetsOne) {
    Catalogue();
    Store(R"({"firstTime":false,"chapterDatas":null,"undoCount":9})");
    const DataManager& data = DataManager::Instance();
    ASSERT_TRUE(data.chapterDatas);
    ASSERT_EQ(data.chapterDatas->size(), 3u);
    EXPECT_EQ((*data.chapterDatas)[0], Chapter(0, true, 0, -1));
    EXPECT_EQ((*data.chapterDatas)[1], Chapter(1, false, -1, -1));
    // Only the missing list is filled in. A full first start would have set this stock to 4.
    EXPECT_EQ(data.undoCount, 9);
}

TEST_F(DataManagerTest, StocksAreCappedAt999) {
    Catalogue();
    DataManager& data = DataManager::Instance();
    data.undoCount = 1200;
    data.hintCount = 5;
    data.shuffleCount = 999;
    // The fields are plain numbers that accept 1200; the cap takes effect in this call. It lowers
    // what is above 999 and leaves 5 and 999 alone.
    data.CheckPowerUpItemLimit999();
    EXPECT_EQ(data.undoCount, 999);
    EXPECT_EQ(data.hintCount, 5);
    EXPECT_EQ(data.shuffleCount, 999);
}

TEST_F(DataManagerTest, ResetToDefaultStoresAFreshRecordAndTheGameGoesOnAsAfterAFirstStart) {
    Catalogue();
    DataManager::Instance().playCount = 50;
    DataManager::Instance().undoCount = 0;
    ASSERT_TRUE(DataManager::Save());

    harness->settings().DeleteAll();  // as the clear-save command does first
    DataManager::ResetToDefault();
    EXPECT_EQ(Stored(), kFreshDocument);
    // Neither the 50 plays nor the empty undo stock may survive the reset in memory. As on a first
    // start, the store holds the blank record while the game runs on the first-start values.
    EXPECT_EQ(DataDocument::Write(DataManager::Instance()), kFirstStartDocument);
}

TEST_F(DataManagerTest, ChapterDataInfoFindsTheCatalogueChapterById) {
    GameInformation& catalogue = Catalogue({40, 30});
    // The result points into the catalogue's own chapter list, not at a copy. An id that the
    // catalogue lacks, such as 2 here or -1, gives null, so callers must check.
    EXPECT_EQ(ChapterData(1).info(), &catalogue.chapterInfos[1]);
    EXPECT_EQ(ChapterData(0).info(), &catalogue.chapterInfos[0]);
    EXPECT_EQ(ChapterData(2).info(), nullptr);
    EXPECT_EQ(ChapterData(-1).info(), nullptr);
    EXPECT_EQ(ChapterData().id, 0);
    EXPECT_EQ(ChapterData(5).unlockedLevel, -1);
    EXPECT_EQ(ChapterData(5).clearLevel, -1);
}

TEST_F(DataManagerTest, WithoutACatalogueTheFirstChapterStillHasARecord) {
    DataManager& data = DataManager::Instance();
    EXPECT_EQ(ChapterData(0).info(), nullptr);
    ASSERT_TRUE(data.chapterDatas);
    ASSERT_EQ(data.chapterDatas->size(), 1u);
    EXPECT_EQ((*data.chapterDatas)[0], Chapter(0, true, 0, -1));
}

TEST_F(DataManagerTest, ACatalogueThatArrivesAfterTheFirstUseStillGetsARecordPerChapter) {
    ASSERT_EQ(DataManager::Instance().chapterDatas->size(), 1u);
    DataManager::Instance().chapterDatas->at(0).clearLevel = 39;
    Catalogue({40, 30, 20});
    // This later Instance() call brings the list in line with the new catalogue. Chapter 0 has
    // clearLevel 39 of 40 levels, so its open level becomes 39 (40, capped), chapter 1 opens
    // because that last level is won, and chapter 2 stays locked.
    const std::vector<ChapterData>& list = *DataManager::Instance().chapterDatas;
    ASSERT_EQ(list.size(), 3u);
    // The progress repair, skipped while no level counts were known, runs now.
    EXPECT_EQ(list[0], Chapter(0, true, 39, 39));
    EXPECT_EQ(list[1], Chapter(1, true, 0, -1));
    EXPECT_EQ(list[2], Chapter(2, false, -1, -1));
}

// ---- a stored document that cannot be read ----

TEST_F(DataManagerTest, AnUnreadableDocumentIsKeptAsideAndTheGameStartsAfresh) {
    const std::string broken = R"({"firstTime":false,"chapterDatas":[{"id":0,"unlocked":true,"unlockedLev)";
    // Four ways to fail: text cut off in the middle, a list where an object belongs, a word in a
    // number field, and a date that does not parse. One bad field rejects the whole document, so
    // firstTime false is not taken over from it.
    const std::string cases[] = {
        broken,
        "[1,2,3]",
        R"({"firstTime":false,"undoCount":"lots"})",
        R"({"firstTime":false,"lastDayShowLumadelBanner":"yesterday"})",
    };
    for (const std::string& text : cases) {
        Restart();
        Catalogue();
        Store(text);

        DataManager& data = DataManager::Instance();
        EXPECT_EQ(StoredUnder(DataManager::corruptKey), text);
        EXPECT_EQ(Stored(), kFreshDocument) << text;
        EXPECT_GE(harness->settings().saveCount(), 1);  // the kept text is committed at once
        EXPECT_EQ(DataDocument::Write(data), kFirstStartDocument) << text;
        EXPECT_EQ(harness->log().Count("\"Data.corrupt\"", engine::LogLevel::Error), 1) << text;
    }
}

TEST_F(DataManagerTest, AnEarlierKeptDocumentIsNeverCovered) {
    Catalogue();
    harness->settings().SetString("Data.corrupt", "first broken");
    harness->settings().SetString("Data.corrupt.2", "second broken");
    // The two earlier keys are taken, so this text must go to the next free number, 3, and leave
    // both older ones untouched.
    Store("third broken");
    (void)DataManager::Instance();
    EXPECT_EQ(StoredUnder("Data.corrupt"), "first broken");
    EXPECT_EQ(StoredUnder("Data.corrupt.2"), "second broken");
    EXPECT_EQ(StoredUnder("Data.corrupt.3"), "third broken");
    EXPECT_TRUE(harness->log().Contains("\"Data.corrupt.3\"", engine::LogLevel::Error));
}

TEST_F(DataManagerTest, ANumberUnderTheKeyIsKeptAsideToo) {
    Catalogue();
    harness->settings().SetInt(DataManager::dataKey, 17);
    (void)DataManager::Instance();
    // The value is kept as text, so the number 17 comes back as the string "17".
    EXPECT_EQ(StoredUnder(DataManager::corruptKey), "17");
    EXPECT_EQ(Stored(), kFreshDocument);
    EXPECT_TRUE(harness->log().Contains("cannot be read", engine::LogLevel::Error));
}

TEST_F(DataManagerTest, AValueThatIsNoStringIsKeptAsItWasWrittenAndNamedForWhatItIs) {
    struct Case {
        // The raw JSON value placed under the key. Even an object with valid fields is refused,
        // because the document has to be stored as a string.
        nlohmann::json value;
        const char* kept;
        const char* kind;
    };
    const Case cases[] = {
        {nlohmann::json::parse(R"({"firstTime":false})"), R"({"firstTime":false})", "it is an object"},
        {nlohmann::json::parse("[1,2]"), "[1,2]", "it is a list"},
        {true, "true", "it is true or false"},
        {nullptr, "null", "it is null"},
        {1e300, "1e+300", "it is a number"},
        {2.5, "2.5", "it is a number"},
    };
    for (const Case& c : cases) {
        Restart();
        Catalogue();
        harness->settings().SetValue(DataManager::dataKey, c.value);
        (void)DataManager::Instance();
        EXPECT_EQ(StoredUnder(DataManager::corruptKey), c.kept) << c.kept;
        EXPECT_EQ(Stored(), kFreshDocument) << c.kept;
        EXPECT_TRUE(harness->log().Contains(std::string("(") + c.kind + ", not a document)", engine::LogLevel::Error))
            << c.kept;
    }
}

// ---- saving every change once its frame is presented ----

TEST_F(DataManagerTest, EveryChangeIsStoredOnceItsFrameIsPresentedAtMostOnce) {
    Catalogue();
    DataManager& data = DataManager::Instance();
    harness->Step();  // the first-start values are stored by the first frame
    EXPECT_EQ(Stored(), kFirstStartDocument);
    // Taken after the first-start values are written, so the counts below cover only the changes
    // made here.
    const int saves = harness->settings().saveCount();
    harness->Step(3);
    EXPECT_EQ(harness->settings().saveCount(), saves);  // nothing changed, nothing written

    // A help item used and a level won in the same frame: one save holding both.
    --data.undoCount;
    // The fields are changed directly, with no call to announce it; the change must still be found
    // after the frame. The undo stock goes from 4 to 3.
    data.chapterDatas->at(0).clearLevel = 0;
    data.chapterDatas->at(0).unlockedLevel = 1;
    harness->Step();
    EXPECT_EQ(harness->settings().saveCount(), saves + 1);
    DataDocument::ReadResult read = DataDocument::Read(Stored());
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->undoCount, 3);
    EXPECT_EQ(read.record->chapterDatas->at(0), Chapter(0, true, 1, 0));

    // MarkDirty stores even an unchanged record, once however often it is called.
    DataManager::MarkDirty();
    DataManager::MarkDirty();
    // The second frame shows that the mark is used up by the first: two MarkDirty calls and two
    // frames add one save.
    harness->Step(2);
    EXPECT_EQ(harness->settings().saveCount(), saves + 2);
}

TEST_F(DataManagerTest, AChangeIsWrittenOffTheFrameByTheWriterAndAnImmediateSaveComesAfterIt) {
    Catalogue();
    DataManager& data = DataManager::Instance();
    // Gets the first-start values written first, so that the hint change is the only one waiting.
    harness->Step();
    const int saves = harness->settings().saveCount();
    ++data.hintCount;
    engine::Engine& e = harness->engine();
    // The frame itself (its updates, tweens, layout) builds no document and writes no file; after
    // its present the record is handed over without an allocation on the frame's thread.
    e.RunFrame(1.0 / 60.0);
    EXPECT_EQ(harness->settings().saveCount(), saves);
    const std::int64_t before = engine::test::ThreadAllocationCount();
    e.RunAfterPresent();
    EXPECT_EQ(engine::test::ThreadAllocationCount() - before, 0);
    // Waits for the writer to finish; before this the save count and the stored text could still
    // be the old ones.
    e.Settle();
    EXPECT_EQ(harness->settings().saveCount(), saves + 1);
    DataDocument::ReadResult read = DataDocument::Read(Stored());
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->hintCount, data.hintCount);

    // A change handed over, then a save at once (a pause, a quit): the store ends with the
    // latest record, never the writer's older one after it.
    for (int i = 0; i < 50; ++i) {
        ++data.undoCount;
        e.RunFrame(1.0 / 60.0);
        e.RunAfterPresent();
        // The writer was just handed the previous value, and there is no Settle, so it may still
        // be busy when Save runs. In the first pass it holds 5 and Save must leave 6. Repeating
        // gives the two many chances to meet in a different order.
        ++data.undoCount;
        ASSERT_TRUE(DataManager::Save());
        read = DataDocument::Read(Stored());
        ASSERT_TRUE(read.record) << read.error;
        ASSERT_EQ(read.record->undoCount, data.undoCount) << i;
    }
}

TEST_F(DataManagerTest, AKilledRunKeepsItsLastFrame) {
    Catalogue();
    DataManager::Instance().sfxOn = false;
    // This frame alone must store the switch, as Save is not called.
    harness->Step();
    // The process dies here: no pause, no quit. The next run reads the switch as it was set.
    const std::string stored = Stored();
    // The store goes away with the old harness, which is why the text was copied out first and is
    // put back before the next Instance().
    Restart();
    Catalogue();
    Store(stored);
    EXPECT_FALSE(DataManager::Instance().sfxOn);
}

TEST_F(DataManagerTest, ThePlayCountStopsAtTheLargestValue) {
    Catalogue();
    Store(R"({"firstTime":false,"playCount":2147483646})");
    DataManager& data = DataManager::Instance();
    data.CountPlayStart();
    // The first call reaches 2147483647, the largest 32-bit value; this one must leave it there,
    // since adding one more would overflow.
    data.CountPlayStart();
    EXPECT_EQ(data.playCount, 2147483647);
}

TEST_F(DataManagerTest, TheRepairOfTheLargestClearLevelDoesNotOverflow) {
    Catalogue({40});
    Store(R"({"firstTime":false,"chapterDatas":[{"id":0,"unlocked":true,"unlockedLevel":3,"clearLevel":2147483647}]})");
    // Adding 1 to this clearLevel before capping would overflow, so the limit has to be applied
    // first. The open level ends at 39, the last of 40, and clearLevel stays as stored.
    EXPECT_EQ(DataManager::Instance().chapterDatas->at(0), Chapter(0, true, 39, 2147483647));
}

}  // namespace
}  // namespace kestrune
