// The stored player-data document without an engine: its exact bytes, what reading keeps and
// skips, and which documents are refused as unreadable.
#include <gtest/gtest.h>

#include "data/DataDocument.h"
#include "tests/data/StoredDocuments.h"

namespace kestrune {
namespace {

// Every field away from its fresh value.
DataManager Busy() {
    // The round-trip test relies on this record. A field that the writer or reader drops comes
    // back with its default, and only a non-default value here makes that show up, so a new field
    // has to be set here as well.
    DataManager r;
    r.firstTime = false;
    // The quotes and the backslash have to be escaped in the document, while the é goes through as
    // plain UTF-8.
    r.currentLanguageCode = "pt-BR \"quoted\" \\ é";
    // The list may be null, so it is assigned before the lines below dereference it. Chapter 1
    // keeps its initial clearLevel, which the expected text shows as -1.
    r.chapterDatas = std::vector<ChapterData>{ChapterData(0), ChapterData(1)};
    (*r.chapterDatas)[0].unlocked = true;
    (*r.chapterDatas)[0].unlockedLevel = 39;
    (*r.chapterDatas)[0].clearLevel = 39;
    (*r.chapterDatas)[1].unlocked = true;
    (*r.chapterDatas)[1].unlockedLevel = 0;
    r.chapterPlaying = 1;
    r.levelPlaying = 7;
    r.playCount = 123456;
    r.musicOn = true;
    r.sfxOn = true;
    r.showedTutorial1 = true;
    r.showedTutorial2 = true;
    r.finishTutorialMap2 = true;
    r.undoCount = 999;
    // A negative stock is legal and has to survive storage, unlike playCount, where -1 is refused.
    r.hintCount = -3;
    r.shuffleCount = 1000000;  // the largest stock a document may hold
    // Make returns something that has to be dereferenced. With no time given it yields midnight,
    // written as "02/29/2024 00:00:00".
    r.lastDayShowAddTilePrompt = *DateTime::Make(2024, 2, 29);
    r.showAddTilePromptCount = 2;
    r.lastDayShowLumadelBanner = *DateTime::Make(2023, 12, 31, 23, 59, 58);
    r.showLumadelBannerCount = 1;
    r.currentTotalScore = 9870;
    r.reducedMotion = true;
    r.largerText = true;
    return r;
}

TEST(DataDocumentTest, FreshRecordIsWrittenCompactInFieldOrder) {
    EXPECT_EQ(DataDocument::Write(DataManager{}), kFreshDocument);
}

TEST(DataDocumentTest, ChapterRecordsTextsAndDatesAreWrittenExactly) {
    // The adjacent raw literals join into one string, so their line breaks are not part of the
    // expected bytes, and each backslash in them is a character of the document.
    EXPECT_EQ(DataDocument::Write(Busy()),
              R"({"firstTime":false,"currentLanguageCode":"pt-BR \"quoted\" \\ é","chapterDatas":[)"
              R"({"id":0,"unlocked":true,"unlockedLevel":39,"clearLevel":39},)"
              R"({"id":1,"unlocked":true,"unlockedLevel":0,"clearLevel":-1}],)"
              R"("chapterPlaying":1,"levelPlaying":7,"playCount":123456,"musicOn":true,"sfxOn":true,)"
              R"("showedTutorial1":true,"showedTutorial2":true,"finishTutorialMap2":true,)"
              R"("undoCount":999,"hintCount":-3,"shuffleCount":1000000,)"
              R"("lastDayShowAddTilePrompt":"02/29/2024 00:00:00","showAddTilePromptCount":2,)"
              R"("lastDayShowLumadelBanner":"12/31/2023 23:59:58","showLumadelBannerCount":1,"currentTotalScore":9870,)"
              R"("reducedMotion":true,"largerText":true})");
}

TEST(DataDocumentTest, EveryFieldSurvivesARoundTrip) {
    DataManager busy = Busy();
    auto read = DataDocument::Read(DataDocument::Write(busy));
    // The record is empty after a failed read, so the test has to stop here before dereferencing
    // it.
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(*read.record, busy);
    EXPECT_EQ(DataDocument::Write(*read.record), DataDocument::Write(busy));
}

TEST(DataDocumentTest, EmptyObjectReadsAsAFreshRecord) {
    auto read = DataDocument::Read("{}");
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(*read.record, DataManager{});
    // The comparison above would hold for either default of firstTime; this pins it to true.
    EXPECT_TRUE(read.record->firstTime);
}

TEST(DataDocumentTest, ReadingSetsOnlyThePresentKeysInAnyOrderAndSkipsUnknownOnes) {
    // The keys come in another order than the writer's, both at the top level and inside the
    // chapter. Unknown ones appear as a nested object, as a plain value and within a chapter.
    auto read = DataDocument::Read(R"({"hintCount":12,"someFutureField":{"deep":[1,2,3]},"firstTime":false,)"
                                   R"("chapterDatas":[{"clearLevel":4,"bonus":true,"id":0}],"adsRemoved":true})");
    ASSERT_TRUE(read.record) << read.error;
    DataManager expected;
    expected.hintCount = 12;
    expected.firstTime = false;
    ChapterData chapter;  // missing keys inside a chapter keep their initial values too
    chapter.clearLevel = 4;
    expected.chapterDatas = std::vector<ChapterData>{chapter};
    EXPECT_EQ(*read.record, expected);
}

// A record stored before the comfort switches existed: everything in it is kept, and both
// switches read as off.
TEST(DataDocumentTest, ARecordFromBeforeTheComfortSwitchesKeepsItsFieldsWithBothOff) {
    std::string old = DataDocument::Write(Busy());
    // The two switches are written last, so cutting at the comma before the first removes both,
    // and one brace closes the object again. A field written after them would be cut off too.
    const size_t cut = old.find(R"(,"reducedMotion")");
    ASSERT_NE(cut, std::string::npos);
    old = old.substr(0, cut) + "}";
    auto read = DataDocument::Read(old);
    ASSERT_TRUE(read.record) << read.error;
    // Both switches are on in Busy(), so reading them as off shows that they come from the
    // defaults.
    DataManager expected = Busy();
    expected.reducedMotion = expected.largerText = false;
    EXPECT_EQ(*read.record, expected);
}

TEST(DataDocumentTest, NullTextAndNullListReadAsNull) {
    // These two fields accept null as a value, whereas a null undoCount makes the document
    // unreadable.
    auto read = DataDocument::Read(R"({"currentLanguageCode":null,"chapterDatas":null,"firstTime":false})");
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_FALSE(read.record->currentLanguageCode);
    EXPECT_FALSE(read.record->chapterDatas);
}

TEST(DataDocumentTest, UnreadableDocumentsAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;  // part of the error text
    };
    // 2147483648 and -2147483649 lie one step outside the 32-bit range. Narrowed before the check,
    // the second would wrap to 2147483647 and pass as a valid playCount.
    const Case cases[] = {
        {"", "not valid JSON"},
        {R"({"firstTime":false,"undoCount":4)", "not valid JSON"},
        {"\xff\xfe{}", "not valid JSON"},
        {"[]", "not a JSON object"},
        {"42", "not a JSON object"},
        {"null", "not a JSON object"},
        {R"({"undoCount":"4"})", "\"undoCount\""},
        {R"({"undoCount":4.5})", "\"undoCount\""},
        {R"({"undoCount":null})", "\"undoCount\""},
        {R"({"playCount":2147483648})", "\"playCount\" is out of range"},
        {R"({"playCount":-2147483649})", "\"playCount\" is out of range"},
        // Ranges beyond the 32-bit one: nothing read can overflow when it is added to or counted.
        {R"({"playCount":-1})", "\"playCount\" is out of range (0 .. 2147483647)"},
        {R"({"undoCount":2147483647})", "\"undoCount\" is out of range (-1000000 .. 1000000)"},
        {R"({"currentTotalScore":-5})", "\"currentTotalScore\" is out of range (0 .. 2147483647)"},
        {R"({"chapterDatas":[{"id":0,"clearLevel":-2}]})", "\"chapterDatas[0].clearLevel\" is out of range (-1 .. "},
        {R"({"chapterDatas":[{"id":-1}]})", "\"chapterDatas[0].id\" is out of range (0 .. "},
        {R"({"musicOn":1})", "\"musicOn\""},
        {R"({"largerText":"yes"})", "\"largerText\""},
        {R"({"currentLanguageCode":5})", "\"currentLanguageCode\""},
        {R"({"chapterDatas":{}})", "\"chapterDatas\""},
        {R"({"chapterDatas":[null]})", "chapterDatas[0]"},
        {R"({"chapterDatas":[{"id":0},{"unlocked":"yes"}]})", "chapterDatas[1].unlocked"},
        {R"({"lastDayShowAddTilePrompt":"2024-01-01"})", "\"lastDayShowAddTilePrompt\""},
        {R"({"lastDayShowLumadelBanner":0})", "\"lastDayShowLumadelBanner\""},
    };
    for (const Case& c : cases) {
        auto read = DataDocument::Read(c.text);
        // One bad value refuses the whole document: a wrong type in the second chapter leaves no
        // record, although the first chapter is fine.
        EXPECT_FALSE(read.record) << c.text;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.text << " -> " << read.error;
    }
}

TEST(DataDocumentTest, BrokenUtf8InTheLanguageCodeDoesNotBreakTheSave) {
    DataManager r;
    // 0xC3 starts a two-byte UTF-8 sequence whose second byte is absent here.
    r.currentLanguageCode = std::string("fr\xC3", 3);
    std::string doc = DataDocument::Write(r);
    auto read = DataDocument::Read(doc);
    ASSERT_TRUE(read.record) << read.error;
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The broken byte costs one
    // character of the text, and the rest of the record stays readable.
    EXPECT_EQ(read.record->currentLanguageCode, "fr\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kestrune
