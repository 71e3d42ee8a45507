// kestrune-tools' command line as a whole, one row per case: the arguments (and what standard
// input or output is), the exit status and a piece of what is printed. 2 is a wrong argument,
// 1 a bad input or output that could not be written; "-" reads standard input wherever a
// command reads one file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TempFiles.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// Both paths are relative to the project folder, which works because Tool changes to it before
// running the command.
constexpr const char* kRecord = "Assets/_Kestrune/Levels/Infos/LevelInfo4.asset";
constexpr const char* kImage = "Assets/_Kestrune/Levels/Images/Level3Shape.png";

// A status of -1 means that no exit status could be had, so it matches none of the expected 0, 1
// or 2.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs the tool through the shell and collects what it did. Each test has its own TempDir, which
// holds the captures, the inputs and the outputs and goes away with the fixture.
class ToolsArguments : public ::testing::Test {
protected:
    // Runs in the project folder; `redirect` comes after the output captures, so it may take
    // standard output over (">/dev/full") or give standard input ("<file").
    ToolRun Tool(const std::string& args, const std::string& redirect = "") {
        // The same two files serve each run of a test and are truncated by the next one, so Tool
        // copies their text into the ToolRun before it returns.
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        // The shell applies redirections from left to right, so the last one for a stream wins.
        // The timeout ends a run that hangs, for example on endless input, with status 124, which
        // fails the status check instead of blocking the suite.
        const std::string command = std::string("cd '") + KESTRUNE_SOURCE_DIR + "' && timeout 120 '" +
                                    KESTRUNE_TOOLS_BINARY + "' " + args + " >'" + out.string() + "' 2>'" +
                                    err.string() + "' " + redirect;
        // std::system gives a wait status, not an exit code: the code may be taken out only when
        // WIFEXITED holds. A raw value of -1, when no shell could be started, also ends as -1.
        const int raw = std::system(command.c_str());
        ToolRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    // Quoted for the shell, so use it only inside command lines; C++ file access takes dir / name.
    // A name with a single quote in it would break the quoting.
    std::string Temp(const std::string& name) { return "'" + (dir / name).string() + "'"; }
    TempDir dir;
};

TEST_F(ToolsArguments, EveryErrorHasItsStatusAndMessage) {
    const std::string record = kRecord;
    // This layer is 2^64 - 1, the largest unsigned 64-bit number. Read into a signed type it would
    // turn into -1, so the message must show it as it was written.
    WriteFile(dir / "max.json", R"([{"layer":18446744073709551615,"pos":[1,1]}])");
    WriteFile(dir / "negative.json", R"([{"layer":0,"pos":[-1,1]}])");
    WriteFile(dir / "three.json", R"([{"layer":0,"pos":[1,1,4]}])");
    WriteFile(dir / "not-a-record.asset", "level four");
    // The seed rows follow one sum: n deals starting at seed s use s to s + n - 1, and the last
    // must not pass 4294967295. With --runs 10 the highest start is 4294967295 - 9 = 4294967286,
    // with --bot 3 it is 4294967293.
    struct Case {
        std::string args, redirect;
        int status;
        std::string message;  // in standard error
    } cases[] = {
        // Wrong arguments.
        {"nonsense", "", 2, "nonsense is not a command"},
        {"level info", "", 2, "file is required"},
        {"level generate --layers 0 -o " + Temp("g.png"), "", 2, "--layers must be from 1 to 64 (leave it out"},
        {"level generate --layers 65 -o " + Temp("g.png"), "", 2, "not 65"},
        {"solve " + record + " --seed 4294967295 --deals 2", "", 2,
         "--seed 4294967295 with --deals 2 would deal seeds up to 4294967296, beyond 4294967295: with --deals 2 "
         "the seed must be from 0 to 4294967294"},
        {"simulate " + record + " --runs 10 --seed 4294967290", "", 2,
         "with --runs 10 the seed must be from 0 to 4294967286"},
        {"stats levels --bot 3 --seed 4294967294", "", 2, "with --bot 3 the seed must be from 0 to 4294967293"},
        {"stats levels --bot 2 --solver 5 --seed 4294967295", "", 2, "with --solver 5 the seed must be from 0"},
        {"simulate " + record + " --runs 2 --threads 257", "", 2,
         "--threads must be from 0 (every core) to 256, not 257"},
        {"solve " + record + " --deals 2 --threads -1", "", 2, "--threads must be from 0"},
        {"stats levels --bot 1 --threads 100000", "", 2, "--threads must be from 0 (every core) to 256"},
        {"replay - --seed 1 -", "</dev/null", 2,
         "the level record and the picks: - (standard input) can be given once"},
        {"analytics summary - -", "</dev/null", 2, "- (standard input) can be given once only"},
        {"stats counts - -", "</dev/null", 2, "can be given once only"},
        {"stats levels --analytics - --analytics -", "</dev/null", 2, "--analytics: - (standard input)"},
        // Bad input, from files and from standard input.
        {"replay " + record + " --seed 1 " + Temp("max.json"), "", 1,
         "pick 1: 18446744073709551615 is not a layer or cell number (a whole number from 0 to 1000000)"},
        {"replay " + record + " --seed 1 -", "<" + Temp("negative.json"), 1,
         "standard input: pick 1: -1 is not a layer or cell number"},
        {"replay " + record + " --seed 1 " + Temp("three.json"), "", 1, "pick 1: \"pos\" must be [x, y], not [1,1,4]"},
        {"level info -", "</dev/null", 1, "standard input: not a PNG file"},
        {"level import - --size 9x9 --layers 2 --arrange Decreasing -o " + Temp("i.png"), "<" + record, 1,
         "standard input: not a PNG file"},
        {"deal - --seed 1", "<" + Temp("not-a-record.asset"), 1, "standard input"},
        {"level info -", "</dev/zero", 1, "standard input: more than"},
        // Output that cannot be written.
        {std::string("level info ") + kImage, ">/dev/full", 1, "standard output could not be written"},
        {"--help", ">/dev/full", 1, "standard output could not be written"},
        {"level generate --help", ">/dev/full", 1, "standard output could not be written"},
        {"--version", ">/dev/full", 1, "standard output could not be written"},
    };
    // All rows share the same checks: rfind with position 0 matches only at the very start, so the
    // program's name must open standard error, while the message may stand anywhere in it.
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args, c.redirect);
        EXPECT_EQ(r.status, c.status) << c.args << " " << c.redirect << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " " << c.redirect << ": " << r.err;
        EXPECT_EQ(r.err.rfind("kestrune-tools: ", 0), 0u) << c.args << ": " << r.err;
        // With >/dev/full nothing reaches stdout.txt, so an empty capture would prove nothing for
        // those rows.
        if (c.redirect != ">/dev/full") {
            EXPECT_EQ(r.out, "") << c.args;
        }
    }
    // The rejected generate and import rows named these files, and a failed command must not leave
    // an output behind.
    EXPECT_FALSE(fs::exists(dir / "g.png"));
    EXPECT_FALSE(fs::exists(dir / "i.png"));
}

// Standard input is the same input as the file it holds.
TEST_F(ToolsArguments, ADashReadsStandardInputAsTheFile) {
    const std::string image = kImage, record = kRecord;
    WriteFile(dir / "events.jsonl",
              "{\"time\":1,\"name\":\"gamestartchapter1_level2\"}\n"
              "{\"time\":2,\"name\":\"gameendchapter1_level2\"}\n");
    // The two commands of a row differ only in how the input is given, so a difference in their
    // results comes from the reading.
    struct Case {
        std::string fromFile, fromInput, redirect;
    } cases[] = {
        {"level info --json " + image, "level info --json -", "<" + image},
        {"deal " + record + " --seed 3 --json", "deal - --seed 3 --json", "<" + record},
        {"solve " + record + " --seed 3 --json --limit-ms 2000", "solve - --seed 3 --json --limit-ms 2000",
         "<" + record},
        {"analytics summary --json " + Temp("events.jsonl"), "analytics summary --json -", "<" + Temp("events.jsonl")},
        {"stats counts --json " + image, "stats counts --json -", "<" + image},
    };
    for (const Case& c : cases) {
        const ToolRun file = Tool(c.fromFile), input = Tool(c.fromInput, c.redirect);
        // Stops the test here, since parsing the empty output of a failed run would throw and hide
        // the message.
        ASSERT_EQ(file.status, 0) << c.fromFile << ": " << file.err;
        EXPECT_EQ(input.status, 0) << c.fromInput << ": " << input.err;
        nlohmann::json a = nlohmann::json::parse(file.out), b = nlohmann::json::parse(input.out);
        // Erasing a key that is not there does nothing, so the line also suits the commands that
        // report no time.
        a.erase("ms"), b.erase("ms");  // the solver's time
        // Keeps the value of the first entry and drops its key, so that two names for one input do
        // not count as a difference. The entry must exist, as begin() of an empty object has no
        // value.
        if (a.contains("tileCounts")) a["tileCounts"] = a["tileCounts"].begin().value();
        if (b.contains("tileCounts")) b["tileCounts"] = b["tileCounts"].begin().value();
        EXPECT_EQ(a, b) << c.fromInput;
    }
    // The files a command writes from standard input are those it writes from the file.
    ASSERT_EQ(Tool("level flatten " + image + " -o " + Temp("a.png")).status, 0);
    ASSERT_EQ(Tool("level flatten - -o " + Temp("b.png"), "<" + image).status, 0);
    // Compared byte by byte, so nothing in the PNG may depend on where the picture came from.
    EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "b.png"));
    ASSERT_EQ(Tool("level import " + image + " --size 9x9 --layers 2 --arrange SameSizeUp -o " + Temp("c.png")).status,
              0);
    ASSERT_EQ(Tool("level import - --size 9x9 --layers 2 --arrange SameSizeUp -o " + Temp("d.png"), "<" + image).status,
              0);
    EXPECT_EQ(ReadFile(dir / "c.png"), ReadFile(dir / "d.png"));
}

TEST_F(ToolsArguments, VersionAndTheEdgesOfTheRanges) {
    const std::string record = kRecord;
    const ToolRun version = Tool("--version");
    EXPECT_EQ(version.status, 0) << version.err;
    // The whole output is compared, so a further line or a missing newline fails too.
    EXPECT_EQ(version.out, std::string("kestrune-tools (Kestrune Tiles) ") + KESTRUNE_VERSION + "\n");
    // The last seeds that fit are taken.
    const ToolRun solved = Tool("solve " + record + " --seed 4294967294 --deals 2 --json");
    // Two deals from 4294967294 end at 4294967295, exactly the limit; one seed higher is refused
    // in the error table above.
    EXPECT_EQ(solved.status, 0) << solved.err;
    EXPECT_EQ(nlohmann::json::parse(solved.out).at("deals"), 2);
    // A single run uses only its own seed, so here the limit itself may be the start. 256 is
    // likewise the highest thread count taken.
    const ToolRun played = Tool("simulate " + record + " --seed 4294967295 --runs 1 --threads 256 --json");
    EXPECT_EQ(played.status, 0) << played.err;
    // The seed must come back unwrapped: held in a signed 32-bit number it would read -1.
    EXPECT_EQ(nlohmann::json::parse(played.out).at("seed"), 4294967295LL);
    // Leaving --layers out still draws a random count.
    const ToolRun drawn = Tool("level generate --seed 2 --json -o " + Temp("r.png"));
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    // Only the range of 3 to 6 is pinned, not the count that seed 2 happens to give, so a change
    // of the random draw within it does not break the test.
    const int layers = nlohmann::json::parse(drawn.out).at("layerCount");
    EXPECT_GE(layers, 3);
    EXPECT_LE(layers, 6);
}

}  // namespace
}  // namespace kestrune::test
