// Analytics written as JSON lines: the line format the design tools read, rotation at the size
// limit, the bounded queue, and that nothing waits for the disk on the caller's thread.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "services/AnalyticsSummary.h"
#include "services/JsonLinesAnalytics.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// The newline is dropped, and a last line without one is returned like any other, so this cannot
// show whether a file ends properly. A missing file gives an empty list.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class JsonLinesTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder, and
    // clearing it removes leftovers from an earlier process with the same id. The folder is not
    // created here, so a test that does not make it relies on the logger to do so.
    JsonLinesTest() : dir(fs::temp_directory_path() / ("kestrune-analytics-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
    }
    ~JsonLinesTest() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST(JsonLinesFormatTest, OneObjectALineWithTimeNameTextParametersAndId) {
    const auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798094526123));
    EXPECT_EQ(JsonLinesAnalytics::IsoUtc(t), "2026-12-24T06:42:06.123Z");
    // A null parameter pointer is written as an empty object, so every line has the same four
    // keys.
    EXPECT_EQ(JsonLinesAnalytics::FormatLine(t, "gameendchapter1_level5", nullptr, "0a"),
              R"({"time": "2026-12-24T06:42:06.123Z", "name": "gameendchapter1_level5", "params": {}, "id": "0a"})");
    const AnalyticsParameters params{{"ad_platform", "ironSource"}, {"value", "0.5"}, {"odd", "say \"hi\"\n"}};
    const std::string line = JsonLinesAnalytics::FormatLine(t, "ad_impression", &params, "0b");
    EXPECT_EQ(line, R"({"time": "2026-12-24T06:42:06.123Z", "name": "ad_impression", "params": )"
                    R"({"ad_platform": "ironSource", "value": "0.5", "odd": "say \"hi\"\n"}, "id": "0b"})");
    // Parsing the line again shows that the escaped quotes and newline come back as the original
    // text. An unescaped newline would have split the event over two lines.
    const auto j = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(j["params"]["odd"], "say \"hi\"\n");
}

TEST_F(JsonLinesTest, EventsAreWrittenInOrderAndTheFileRotatesAtItsLimit) {
    JsonLinesAnalytics::Options options;
    // A line here takes about 130 bytes, so at most three fit in a file: 3 x 130 = 390. Twenty
    // events cannot fit in the three files that remain, so the oldest have to be dropped.
    options.fileLimitBytes = 400;
    options.filesKept = 2;
    const fs::path file = dir / "analytics-mobile.jsonl";
    {
        // The inner scope destroys the logger before the files are examined, so nothing is written
        // or rotated during the checks.
        JsonLinesAnalytics log(file, options);
        for (int i = 0; i < 20; ++i) log.LogEvent("gamestartchapter1_level" + std::to_string(i + 1), nullptr);
        log.Flush();
        EXPECT_EQ(log.droppedEvents(), 0u);
    }
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(JsonLinesAnalytics::RotatedName(file, 1).filename(), "analytics-mobile.1.jsonl");
    ASSERT_TRUE(fs::exists(JsonLinesAnalytics::RotatedName(file, 2)));
    EXPECT_FALSE(fs::exists(JsonLinesAnalytics::RotatedName(file, 3))) << "only two rotated files are kept";
    // Newest last, oldest in the highest-numbered file; no file passes the limit.
    std::vector<std::string> all;
    std::set<std::string> ids;
    // Read from the highest number down to the current file, which puts the events in the order
    // they were logged.
    for (const fs::path& f :
         {JsonLinesAnalytics::RotatedName(file, 2), JsonLinesAnalytics::RotatedName(file, 1), file}) {
        EXPECT_LE(fs::file_size(f), options.fileLimitBytes);
        for (const std::string& line : Lines(f)) {
            const auto j = nlohmann::json::parse(line);
            all.push_back(j["name"]);
            ids.insert(j["id"].get<std::string>());
            // An id is 32 lowercase hexadecimal digits.
            EXPECT_EQ(j["id"].get<std::string>().find_first_not_of("0123456789abcdef"), std::string::npos) << line;
            EXPECT_EQ(j["id"].get<std::string>().size(), 32u) << line;
        }
    }
    EXPECT_EQ(ids.size(), all.size()) << "every event has an id of its own";
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "gamestartchapter1_level20");
    // Skips the 23 characters of "gamestartchapter1_level" and compares the rest as numbers, since
    // as text "10" would sort before "9". Strictly rising numbers rule out both duplicates and
    // reordering.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(std::stoi(all[i - 1].substr(23)), std::stoi(all[i].substr(23)));
}

TEST_F(JsonLinesTest, AFullQueueDropsNewEventsInsteadOfWaiting) {
    JsonLinesAnalytics::Options options;
    // Eight places against a thousand events, and a write interval of a minute, so the queue is
    // not emptied by the timer while the loop runs.
    options.queueCapacity = 8;
    options.writeInterval = std::chrono::milliseconds(60000);
    // A folder where the file should be: every write fails, nothing blocks.
    fs::create_directories(dir / "analytics-engine.jsonl");
    // Created before the logger and so destroyed after it, which means that messages from the
    // logger's own shutdown are still captured.
    engine::ScopedLogCapture capture;
    JsonLinesAnalytics log(dir / "analytics-engine.jsonl", options);
    for (int i = 0; i < 1000; ++i) log.LogEvent("e", nullptr);
    // Must return even though no write can succeed.
    log.Flush();
    // Only the bounds are checked, because how many events get in depends on how the writer thread
    // is scheduled. Some must be dropped, and some must have been accepted.
    EXPECT_GT(log.droppedEvents(), 0u);
    EXPECT_LT(log.droppedEvents(), 1000u);
    EXPECT_EQ(capture.sink().Count("Analytics: cannot write", engine::LogLevel::Error), 1) << "said once";
}

// The exact bytes, including the last newline that Lines hides. A missing file reads as empty
// text.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(JsonLinesTest, ATornLastLineIsSetAsideAndTheNextEventStartsOnAFreshLine) {
    const std::string whole = R"({"time": "2026-01-01T00:00:00.000Z", "name": "gamestart", "params": {}})";
    const std::string torn = R"({"time": "2026-01-01T00:00:01.000Z", "name": "gamestar)";
    struct Case {
        const char* what;
        std::string before;                  // the file as the last run left it
        std::vector<std::string> keptNames;  // its events still in it
        std::string setAside;                // what the side file then holds
    };
    const Case cases[] = {
        {"no file", "", {}, ""},
        {"whole lines", whole + "\n", {"gamestart"}, ""},
        {"a torn last line", whole + "\n" + torn, {"gamestart"}, torn + "\n"},
        {"only a torn line", torn, {}, torn + "\n"},
        {"a torn line, set aside before", whole + "\n" + torn, {"gamestart"}, "earlier\n" + torn + "\n"},
    };
    // Each case replays a start after an earlier run: the folder is emptied, the old files are
    // laid out, and then a logger opens them.
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / "analytics-engine.jsonl";
        const fs::path aside = dir / "analytics-engine.jsonl.torn";
        // An empty text means that no file is made at all, which is what the first case needs.
        if (!c.before.empty()) std::ofstream(file, std::ios::binary) << c.before;
        // Only the last case starts with a side file. Its old content must still come first
        // afterwards, so torn lines are added to the file and do not replace it.
        if (c.setAside.rfind("earlier", 0) == 0) std::ofstream(aside, std::ios::binary) << "earlier\n";
        engine::ScopedLogCapture log;
        {
            JsonLinesAnalytics analytics(file, {});
            analytics.LogEvent("gameendchapter1_level1", nullptr);
            // Brings the first event to disk before the broken piece is appended. Without it the
            // piece could land ahead of the event.
            analytics.Flush();
            // Something ends the file mid-line while the game runs: the next event still gets
            // a line of its own.
            std::ofstream(file, std::ios::binary | std::ios::app) << "{\"cut";
            // No flush follows: leaving the scope destroys the logger, which has to write this
            // event before it ends.
            analytics.LogEvent("gamestartchapter1_level2", nullptr);
        }
        std::vector<std::string> names;
        for (const std::string& line : Lines(file)) {
            // Parsed without exceptions, so a broken line yields a value that is no object and the
            // check below can name the case and the line.
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            ASSERT_TRUE(j.is_object()) << c.what << ": a line that is not one event: " << line;
            names.push_back(j["name"]);
        }
        std::vector<std::string> expected = c.keptNames;
        expected.insert(expected.end(), {"gameendchapter1_level1", "gamestartchapter1_level2"});
        EXPECT_EQ(names, expected) << c.what;
        // The back of the text can be read because the two events have just been found, so the
        // file is not empty.
        EXPECT_EQ(Slurp(file).back(), '\n') << c.what;
        // Nothing is lost: every torn line is kept, one a line, in the side file.
        EXPECT_EQ(Slurp(aside), c.setAside + "{\"cut\n") << c.what;
        // The piece cut during the run gives one warning in every case. A file that was already
        // torn at the start adds a second.
        EXPECT_EQ(log.sink().Count("ended in the middle of a line", engine::LogLevel::Warning),
                  c.setAside.empty() ? 1 : 2)
            << c.what;
    }
}

}  // namespace
}  // namespace kestrune::test

namespace kestrune::test {
namespace {

TEST(AnalyticsSummaryTest, CountsEventsAndTheFunnelOfEachLevel) {
    AnalyticsSummary s;
    std::vector<std::string> warnings;
    const char* lines[] = {
        R"({"time": "t", "name": "gamestartchapter1_level1", "params": {}})",
        R"({"time": "t", "name": "gameendchapter1_level1", "params": {}})",
        R"({"time": "t", "name": "gamestartchapter1_level2", "params": {}})",
        R"({"time": "t", "name": "gamestartchapter1_level2", "params": {}})",
        R"({"time": "t", "name": "gameendchapter1_level2", "params": {}})",
        R"({"time": "t", "name": "gamestartchapter2_level10", "params": {}})",
        R"({"time": "t", "name": "ad_impression", "params": {"ad_platform": "ironSource"}})",
        R"({"time": "t", "name": "gamestartchapterX_level1", "params": {}})",
        "half a line {",
        "",
    };
    int n = 0;
    // Labels count from one, so the ninth text, the half line, is reported as f:9.
    for (const char* line : lines) s.AddLine(line, "f:" + std::to_string(++n), warnings);
    // Ten texts go in and nine are counted: the empty one is neither a line nor a skipped one.
    EXPECT_EQ(s.lines, 9);
    EXPECT_EQ(s.skipped, 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "f:9: not an analytics event; skipped");
    EXPECT_EQ(s.events["gamestartchapter1_level2"], 2);
    EXPECT_EQ(s.events["ad_impression"], 1);
    // Chapter 1 levels 1 and 2, and chapter 2 level 10.
    ASSERT_EQ(s.levels.size(), 3u) << "the odd name counts as an event, not as a level";
    EXPECT_EQ(s.levels[std::make_pair(1, 1)].wins, 1);
    EXPECT_EQ(s.levels[std::make_pair(1, 2)].starts, 2);
    // Losses are the starts without a win: two starts less one win. A level started and never
    // finished, like level 10 of chapter 2, counts as lost too.
    EXPECT_EQ(s.levels[std::make_pair(1, 2)].losses(), 1);
    EXPECT_EQ(s.levels[std::make_pair(2, 10)].losses(), 1);
    const auto j = nlohmann::json::parse(s.Json());
    // Levels come out ordered by chapter and then level, so index 1 is level 2 of chapter 1.
    EXPECT_EQ(j["levels"][1],
              nlohmann::json({{"chapter", 1}, {"level", 2}, {"starts", 2}, {"wins", 1}, {"losses", 1}}));
    EXPECT_NE(s.Table().find("      1      2       2      1       1"), std::string::npos) << s.Table();
}

TEST(AnalyticsSummaryTest, OnlyARegularFileIsRead) {
    struct Case {
        const char* path;
        const char* message;
    };
    // The device has to be refused before it is read, since /dev/zero has no end and reading it
    // would never return.
    for (const Case& c : {Case{"no-such-analytics.jsonl", "does not exist"}, Case{".", "is a folder"},
                          Case{"/dev/zero", "is a device"}}) {
        AnalyticsSummary s;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(s.AddFile(c.path, error, warnings)) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(s.lines, 0) << c.path;
    }
}

}  // namespace
}  // namespace kestrune::test
