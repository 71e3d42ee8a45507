// The upload's queue: an analytics stream read from a cursor on, across the writer's rotations,
// with lines still being written, lines cut short and lines of older games; and the rows the
// server gets for its events.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "services/AnalyticsStream.h"
#include "services/ClickHouseClient.h"
#include "services/JsonLinesAnalytics.h"
#include "tests/support/TempFiles.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// One complete event line ending in a newline. Line(3) is for level 3 and carries the id "id3",
// and the tests compare these ids.
std::string Line(int n) {
    return R"({"time": "2026-12-24T06:42:06.123Z", "name": "gamestartchapter1_level)" + std::to_string(n) +
           R"(", "params": {}, "id": "id)" + std::to_string(n) + "\"}\n";
}

// Binary mode keeps the byte count exact, which matters for offsets and for cutting lines. The
// temporary stream closes at the end of the statement, so the text is in the file before the next
// read.
void Append(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

// Every id after `from`, in batches of `batch`, following the cursors.
std::vector<std::string> Drain(const AnalyticsStream& stream, AnalyticsStream::Cursor& from, size_t batch = 2) {
    std::vector<std::string> ids;
    // The bound keeps a cursor that never advances from hanging the test; it ends as a failure
    // instead.
    for (int round = 0; round < 1000; ++round) {
        AnalyticsStream::Batch b;
        std::string error;
        EXPECT_TRUE(stream.ReadAfter(from, batch, b, error)) << error;
        for (const auto& e : b.events) ids.push_back(e.id);
        // Moved on after the last batch too, so the caller's cursor ends at the last event read
        // and a later call returns only what is new.
        from = b.end;
        if (!b.more) return ids;
    }
    ADD_FAILURE() << "the cursor does not move on";
    return ids;
}

// Both ends are included: Ids(9, 9) holds one id.
std::vector<std::string> Ids(int from, int to) {
    std::vector<std::string> ids;
    for (int n = from; n <= to; ++n) ids.push_back("id" + std::to_string(n));
    return ids;
}

class AnalyticsStreamTest : public ::testing::Test {
protected:
    // The writer's rotation, as JsonLinesAnalytics does it with two files kept.
    void Rotate() {
        // The older file has to move first, or the current one would be renamed over it. What was
        // in the second file is replaced and gone. A missing first file makes the rename throw, so
        // a test needs one before it rotates.
        fs::rename(JsonLinesAnalytics::RotatedName(file, 1), JsonLinesAnalytics::RotatedName(file, 2));
        fs::rename(file, JsonLinesAnalytics::RotatedName(file, 1));
    }
    // The declaration order matters: file is built from dir, and stream from file.
    TempDir dir;
    fs::path file = dir / "analytics-mobile.jsonl";
    AnalyticsStream stream{file};
};

TEST_F(AnalyticsStreamTest, ACursorFollowsItsEventThroughRotations) {
    for (int n = 1; n <= 3; ++n) Append(JsonLinesAnalytics::RotatedName(file, 1), Line(n));
    for (int n = 4; n <= 6; ++n) Append(file, Line(n));
    AnalyticsStream::Cursor cursor;
    AnalyticsStream::Batch b;
    std::string error;
    // A batch of four crosses a file border: ids 1 to 3 come from the rotated file and id4 from
    // the current one.
    ASSERT_TRUE(stream.ReadAfter(cursor, 4, b, error)) << error;
    ASSERT_EQ(b.events.size(), 4u);
    EXPECT_TRUE(b.more);
    EXPECT_EQ(b.events[0].json["name"], "gamestartchapter1_level1");
    EXPECT_EQ(b.end.id, "id4");
    cursor = b.end;
    // The files move on twice under the cursor: its event now sits in the oldest file.
    Rotate();
    // The files now hold 1 to 3, 4 to 6 and 7 to 8, oldest first. The cursor's id4 sits in the
    // middle one, so reading goes on with id5.
    for (int n = 7; n <= 8; ++n) Append(file, Line(n));
    EXPECT_EQ(Drain(stream, cursor), Ids(5, 8));
    Rotate();
    Append(file, Line(9));
    EXPECT_EQ(Drain(stream, cursor), Ids(9, 9));
    EXPECT_TRUE(Drain(stream, cursor).empty());
    // Rotated away entirely (a long time offline): everything still there comes after it.
    AnalyticsStream::Cursor gone{"id1", 100};
    // The second rotation replaced the file with ids 1 to 3, so id1 cannot be found. Reading
    // starts at the oldest event left, id4, so that nothing still on disk is missed.
    EXPECT_EQ(Drain(stream, gone), Ids(4, 9));
}

TEST_F(AnalyticsStreamTest, AFileLeftOutByACrashInTheMiddleOfARotationHidesNoOlderOne) {
    // Number 3 is missing. A search that counted up and stopped at the first gap would miss file
    // 4, whose event is the oldest and has to come first.
    Append(JsonLinesAnalytics::RotatedName(file, 4), Line(1));
    Append(JsonLinesAnalytics::RotatedName(file, 2), Line(2));
    Append(JsonLinesAnalytics::RotatedName(file, 1), Line(3));
    Append(file, Line(4));
    Append(dir / "analytics-mobile.x.jsonl", Line(9));  // not the stream's
    AnalyticsStream::Cursor cursor;
    EXPECT_EQ(Drain(stream, cursor), Ids(1, 4));
}

TEST_F(AnalyticsStreamTest, OnlyWholeEventLinesAreTaken) {
    // Between the two whole events are an empty line and an object cut short. After them come
    // valid JSON that is no object and the first 30 characters of a third event with no newline.
    Append(file, Line(1) + "\n{\"time\": \"cut short by a crash\"\n" + Line(2) + "[1, 2]\n" + Line(3).substr(0, 30));
    AnalyticsStream::Cursor cursor;
    EXPECT_EQ(Drain(stream, cursor), Ids(1, 2));
    // The writer finishes the line: it is read in the next round, after the cursor.
    Append(file, Line(3).substr(30));
    EXPECT_EQ(Drain(stream, cursor), Ids(3, 3));
    AnalyticsStream::Cursor end;
    std::string error;
    // Asked from an empty cursor, End must give the very position that reading everything reaches,
    // id and offset alike.
    ASSERT_TRUE(stream.End({}, end, error)) << error;
    EXPECT_EQ(end, cursor);
}

TEST_F(AnalyticsStreamTest, LinesOfOlderGamesGetTheSameIdAtEveryReading) {
    const std::string old = R"({"time": "2026-12-24T06:00:00.000Z", "name": "gameendchapter1_level1", "params": {}})";
    // Neither of the first two lines has an id. The second is the first with its closing brace
    // replaced by one more field, so the two differ only in content and must get different ids.
    Append(file, old + "\n" + old.substr(0, old.size() - 1) + ", \"x\": 1}\n" + Line(1));
    AnalyticsStream::Cursor cursor;
    // Batches of one make the stream find its place again after every event, so a made-up id that
    // changed between readings would show at once.
    const std::vector<std::string> first = Drain(stream, cursor, 1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].rfind("line-", 0), 0u) << first[0];
    EXPECT_NE(first[0], first[1]);
    AnalyticsStream::Cursor again;
    EXPECT_EQ(Drain(stream, again, 1), first);
    // A cursor on such a line is found again too.
    AnalyticsStream::Cursor afterFirst;
    AnalyticsStream::Batch b;
    std::string error;
    ASSERT_TRUE(stream.ReadAfter({}, 1, b, error));
    afterFirst = b.end;
    // Everything but the first event: a cursor holding a made-up id works like one with a written
    // id.
    EXPECT_EQ(Drain(stream, afterFirst), std::vector<std::string>(first.begin() + 1, first.end()));
}

TEST_F(AnalyticsStreamTest, TheCursorFileIsWrittenWholeAndABadOneSendsEverythingAgain) {
    const fs::path cursorFile = AnalyticsStream::CursorFileOf(file);
    EXPECT_EQ(cursorFile.filename(), "analytics-mobile.upload.json");
    std::string warning, error;
    EXPECT_EQ(AnalyticsStream::LoadCursor(cursorFile, warning), AnalyticsStream::Cursor{});
    EXPECT_TRUE(warning.empty()) << "no file yet: nothing to say";
    ASSERT_TRUE(AnalyticsStream::SaveCursor(cursorFile, {"id7", 1234}, error)) << error;
    EXPECT_EQ(AnalyticsStream::LoadCursor(cursorFile, warning), (AnalyticsStream::Cursor{"id7", 1234}));
    // An id that is a number, a negative offset and text that is not JSON. Each gives the empty
    // cursor, with a warning, so events are repeated rather than skipped.
    for (const char* bad : {"{\"id\": 7, \"offset\": 1}", "{\"id\": \"a\", \"offset\": -1}", "not json"}) {
        WriteFile(cursorFile, bad);
        // Cleared each round, or the warning for the previous bad file would satisfy the check for
        // this one.
        warning.clear();
        EXPECT_EQ(AnalyticsStream::LoadCursor(cursorFile, warning), AnalyticsStream::Cursor{}) << bad;
        EXPECT_NE(warning.find("sent again"), std::string::npos) << warning;
    }
}

TEST(ClickHouseRowTest, AnEventBecomesOneRowOfTheTable) {
    const auto event = nlohmann::ordered_json::parse(
        R"({"time": "2026-12-24T06:42:06.123Z", "name": "gameendchapter12_level305",
            "params": {"z": "1", "a": "say \"hi\"", "n": 5}, "id": "x"})");
    // The id of the row is the one passed in, "abc", not the "x" inside the event. Parameters keep
    // their written order, z before a, and the number 5 becomes text. Chapter 12 and level 305 are
    // read from the event's name.
    const auto row = ClickHouseClient::RowOf(event, "abc", "0.1.0", "inst");
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, R"({"time":"2026-12-24 06:42:06","millisecond":123,"name":"gameendchapter12_level305",)"
                    R"("param_names":["z","a","n"],"param_values":["1","say \"hi\"","5"],"chapter":12,)"
                    R"("level":305,"id":"abc","version":"0.1.0","install_id":"inst"})");
    struct Case {
        const char* event;
        const char* expect;  // a piece of the row; nullptr: no row
    };
    // A time that is missing, incomplete or before 1970 does not cost the event its row; the last
    // two become the start of 1970. An unreadable chapter is null, while chapter 0 is a real value
    // and stays 0. Only a missing name, or one that is not text, gives no row.
    for (const Case& c : {
             Case{R"({"name": "ad_impression"})", R"("chapter":null,"level":null)"},
             Case{R"({"time": "2026-12-24", "name": "e"})", R"("time":"1970-01-01 00:00:00","millisecond":0)"},
             Case{R"({"time": "1969-12-31T23:59:59.999Z", "name": "e"})", R"("time":"1970-01-01 00:00:00")"},
             Case{R"({"name": "gamestartchapterX_level1"})", R"("chapter":null)"},
             Case{R"({"name": "gamestartchapter0_level0"})", R"("chapter":0,"level":0)"},
             Case{R"({"time": "2026-12-24T06:42:06.123Z"})", nullptr},
             Case{R"({"name": 5})", nullptr},
         }) {
        const auto r = ClickHouseClient::RowOf(nlohmann::ordered_json::parse(c.event), "i", "v", "n");
        if (!c.expect) {
            EXPECT_FALSE(r) << c.event;
            continue;
        }
        ASSERT_TRUE(r) << c.event;
        EXPECT_NE(r->find(c.expect), std::string::npos) << *r;
    }
}

}  // namespace
}  // namespace kestrune::test
