// kestrune-tools deal / simulate, run as a designer runs them on the shipped content: exit status,
// the JSON printed, repeatability with a seed, and bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/LevelInfo.h"
#include "tests/content/TestImages.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Relative to the source root, which the tool receives as --root and LoadFromAsset as its first
// argument.
constexpr const char* kLevel = "Assets/_Kestrune/Levels/Infos/LevelInfo4.asset";

// What one run of the tool left behind. A status of -1 means it did not exit by itself, for
// instance because a signal ended it.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// GoogleTest builds a new fixture for each test, so each one has its own folder and sees no files
// of another.
class ToolsGameplay : public ::testing::Test {
protected:
    // Runs the tool through the shell and waits for it. `args` is pasted in unquoted, so a caller
    // can add a redirection such as `- </dev/zero` but must quote its own paths. Each call
    // overwrites the two capture files; their text is copied into the result first, so earlier
    // runs stay comparable.
    ToolRun Tool(const std::string& args) {
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string command = std::string("'") + KESTRUNE_TOOLS_BINARY + "' " + args + " --root '" +
                                    KESTRUNE_SOURCE_DIR + "' >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        ToolRun r;
        // std::system returns a wait status, not the exit code, so it has to be decoded.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Read(out);
        r.err = Read(err);
        return r;
    }
    // A file that cannot be opened gives an empty string, so a test that needs output has to check
    // the status or the text as well.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TempDir dir;
};

TEST_F(ToolsGameplay, DealPrintsEveryTileOnceAndRepeatsWithTheSeed) {
    const ToolRun first = Tool(std::string("deal ") + kLevel + " --seed 7 --json");
    ASSERT_EQ(first.status, 0) << first.err;
    const Json j = Json::parse(first.out);
    LevelInfo::LoadResult level = LevelInfo::LoadFromAsset(KESTRUNE_SOURCE_DIR, kLevel);
    ASSERT_TRUE(level.ok());
    // The expected count comes from loading the same level in this process, not from the tool's
    // own output.
    ASSERT_EQ(static_cast<int>(j.at("tiles").size()), level.level->tileCount);
    std::map<int, int> perType;
    for (const Json& t : j["tiles"]) {
        // Five keys: state, pos, unknown and type, checked here, and layer, which the solve test
        // reads. A key added to the output has to be counted here too.
        EXPECT_EQ(t.size(), 5u);
        EXPECT_TRUE(t.at("state") == "Revealed" || t.at("state") == "Covered");
        EXPECT_EQ(t.at("pos").size(), 2u);
        EXPECT_TRUE(t.at("unknown").is_boolean());
        ++perType[t.at("type").get<int>()];
    }
    // Each type must come in whole triples, otherwise some tiles of that type could never be
    // matched.
    for (const auto& [type, n] : perType) EXPECT_EQ(n % 3, 0) << "type " << type;
    // The whole text is compared, so key order and number format must repeat as well as the board.
    EXPECT_EQ(Tool(std::string("deal ") + kLevel + " --seed 7 --json").out, first.out);
    EXPECT_NE(Tool(std::string("deal ") + kLevel + " --seed 8 --json").out, first.out);
    // A deal from the device's seed names it, so the board can be dealt again.
    const ToolRun unseeded = Tool(std::string("deal ") + kLevel + " --json");
    ASSERT_EQ(unseeded.status, 0) << unseeded.err;
    // dump() turns the JSON number back into the text that goes on the command line.
    const std::string seed = Json::parse(unseeded.out).at("seed").dump();
    EXPECT_EQ(Tool(std::string("deal ") + kLevel + " --json --seed " + seed).out, unseeded.out);
}

TEST_F(ToolsGameplay, SimulateReportsEveryPlay) {
    const ToolRun r = Tool(std::string("simulate ") + kLevel + " --runs 5 --seed 3 --help-items --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j.at("runs"), 5);
    // Each run must end in exactly one of the three outcomes, so with --runs 5 they add up to 5.
    EXPECT_EQ(j.at("wins").get<int>() + j.at("losses").get<int>() + j.at("stuck").get<int>(), 5);
    EXPECT_EQ(j.at("stuck"), 0);
    EXPECT_GT(j.at("averagePicks").get<double>(), 0);
    for (const char* key : {"averageUndos", "averageHints", "averageShuffles", "playsPerSecond"})
        EXPECT_TRUE(j.contains(key)) << key;
}

// Each case must fail with the right status, name the culprit on standard error and print nothing
// on standard output.
TEST_F(ToolsGameplay, BadInputIsReportedWithItsExitStatus) {
    const std::string huge = (dir / "huge.json").string(), fraction = (dir / "fraction.json").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // tool opens it. 99999999999 does not fit 32 bits, and 1e30 in the next file does not fit 64
    // bits either.
    std::ofstream(huge) << R"([{"layer":0,"pos":[99999999999,1]}])";
    std::ofstream(fraction) << R"({"picks":[{"layer":1e30,"pos":[1,1]}]})";
    // Status 2 is for arguments that are refused, 1 for an input that cannot be used. The replay
    // without --seed expects 2 although its file is missing too, so the arguments are checked
    // first. Among the seeds, 4294967296 is 2^32, one more than 32 bits hold, and
    // 99999999999999999999 is beyond 64 bits. /dev/zero never ends, so the tool has to refuse it,
    // as a named file or as standard input, instead of reading to the end.
    struct Case {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"deal nowhere.asset --json", 1, "nowhere.asset"},
        {std::string("deal ") + kLevel + " --chapter 9", 2, "--chapter 9"},
        {std::string("simulate ") + kLevel + " --runs 0", 2, "--runs"},
        {std::string("simulate ") + kLevel, 2, "--runs"},
        {std::string("deal ") + kLevel + " --seed 99999999999999999999", 2, "--seed"},
        {std::string("deal ") + kLevel + " --seed -5", 2, "--seed"},
        {std::string("simulate ") + kLevel + " --runs 3 --seed 1.5", 2, "--seed"},
        {std::string("solve ") + kLevel + " --seed 4294967296", 2, "--seed"},
        {std::string("simulate ") + kLevel + " --runs 3 --policy reckless", 2, "--policy"},
        {std::string("simulate ") + kLevel + " --runs 3 --policy casual:2", 2, "--policy"},
        {std::string("solve ") + kLevel + " --limit-ms 0", 2, "--limit-ms"},
        {std::string("replay ") + kLevel + " nowhere.json", 2, "--seed"},
        {std::string("replay ") + kLevel + " --seed 1 nowhere.json", 1, "nowhere.json"},
        {std::string("replay ") + kLevel + " --seed 1 /dev/zero", 1, "/dev/zero: is a device"},
        {std::string("replay ") + kLevel + " --seed 1 - </dev/zero", 1, "standard input: more than"},
        {std::string("replay ") + kLevel + " --seed 1 '" + dir.path().string() + "'", 1, "is a folder"},
        {std::string("replay ") + kLevel + " --seed 1 '" + huge + "'", 1, "99999999999 is not a layer or cell number"},
        {std::string("replay ") + kLevel + " --seed 1 '" + fraction + "'", 1, "is not a layer or cell number"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // A script reading the output must not receive half a result along with the error.
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

// Runs the same seeded simulation on one and on three threads, for both policies. The figures may
// depend on the seed and the policy but not on how the runs are shared out.
TEST_F(ToolsGameplay, SimulateGivesTheSameFiguresOnAnyThreadCount) {
    for (const char* policy : {"careful", "casual"}) {
        const std::string args = std::string("simulate ") + kLevel + " --runs 40 --seed 5 --json --policy " + policy;
        const ToolRun one = Tool(args + " --threads 1");
        const ToolRun three = Tool(args + " --threads 3");
        ASSERT_EQ(one.status, 0) << one.err;
        ASSERT_EQ(three.status, 0) << three.err;
        Json a = Json::parse(one.out), b = Json::parse(three.out);
        EXPECT_EQ(a.at("threads"), 1);
        EXPECT_EQ(b.at("threads"), 3);
        // Only these keys are compared: `threads` differs on purpose, and playsPerSecond is a
        // timing.
        for (const char* key : {"wins", "losses", "stuck", "averagePicks", "policy", "seed"})
            EXPECT_EQ(a.at(key), b.at(key)) << key;
    }
}

// The long commands draw a progress line on standard error when it is a terminal (run under
// script(1) for one), never into piped output, and the JSON on standard output stays whole.
TEST_F(ToolsGameplay, LongCommandsShowProgressOnATerminalOnly) {
    // Without script(1) there is no terminal to offer, so the test is skipped rather than failed.
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
    const std::string root = std::string(" --root '") + KESTRUNE_SOURCE_DIR + "'";
    for (const std::string& args : {std::string("simulate ") + kLevel + " --runs 3000 --seed 2 --json",
                                    std::string("solve ") + kLevel + " --deals 30 --seed 2 --json"}) {
        const fs::path json = dir / "out.json", log = dir / "terminal.txt";
        // Standard output goes to a file inside the inner command, so what script records is what
        // the tool wrote to the terminal on standard error. The single quotes here sit within the
        // double quotes of the outer command.
        const std::string inner =
            std::string("'") + KESTRUNE_TOOLS_BINARY + "' " + args + root + " >'" + json.string() + "'";
        // -e makes script return the status of the command it ran, which the next check relies on;
        // -q leaves out its own messages and -c gives the command.
        const std::string command = "script -qec \"" + inner + "\" '" + log.string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << args;
        // The first word of the command starts its progress line: "simulate --runs ..." gives
        // "simulate: ".
        const std::string label = args.substr(0, args.find(' ')) + ": ";
        EXPECT_NE(Read(log).find(label), std::string::npos) << args << ": " << Read(log);
        const Json onTerminal = Json::parse(Read(json));
        const ToolRun piped = Tool(args);
        ASSERT_EQ(piped.status, 0) << piped.err;
        // In this run standard error is a file, so not even an erased progress line may appear in
        // it.
        EXPECT_EQ(piped.err, "") << args;
        Json plain = Json::parse(piped.out);
        // The timings are copied from the terminal run so that the rest can be compared as a
        // whole. The test for the key matters, because assigning would otherwise add a key that
        // this command does not print.
        for (const char* key : {"medianMs", "playsPerSecond"})  // timings differ from run to run
            if (onTerminal.contains(key)) plain[key] = onTerminal[key];
        EXPECT_EQ(plain, onTerminal) << args;
    }
}

// solve --seed S solves the board deal --seed S prints, and replay plays its picks to the win.
TEST_F(ToolsGameplay, SolvePrintsPicksThatReplayToTheWin) {
    const ToolRun solved = Tool(std::string("solve ") + kLevel + " --seed 7 --json --limit-ms 2000");
    ASSERT_EQ(solved.status, 0) << solved.err;
    const Json j = Json::parse(solved.out);
    // An assertion, because everything below needs the picks of a solved board.
    ASSERT_EQ(j.at("result"), "winnable");
    EXPECT_EQ(j.at("seed"), 7);
    EXPECT_TRUE(j.at("ms").is_number());
    const Json deal = Json::parse(Tool(std::string("deal ") + kLevel + " --seed 7 --json").out);
    ASSERT_EQ(j.at("picks").size(), deal.at("tiles").size());
    // Every tile of the deal is picked once.
    std::map<std::string, int> left;
    // The key is layer and position as text, such as 0[3,4], which names one place on the board.
    for (const Json& t : deal["tiles"]) ++left[t.at("layer").dump() + t.at("pos").dump()];
    for (const Json& p : j["picks"]) {
        // A tile picked for the first time goes from 1 to 0. A second pick of it, or a pick of a
        // place without a tile, gives -1. As there are as many picks as tiles, all zeros mean that
        // none was left out.
        const int remaining = --left[p.at("layer").dump() + p.at("pos").dump()];
        EXPECT_EQ(remaining, 0);
    }

    // The output of solve is saved unchanged, so replay has to accept that whole object; the
    // refused cases below hand it only a list of picks.
    std::ofstream(dir / "picks.json") << solved.out;
    const ToolRun replay =
        Tool(std::string("replay ") + kLevel + " --seed 7 --json '" + (dir / "picks.json").string() + "'");
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(Json::parse(replay.out).at("won"), true);
    // The same picks on another deal do not win it.
    const ToolRun other =
        Tool(std::string("replay ") + kLevel + " --seed 8 --json '" + (dir / "picks.json").string() + "'");
    // A replay that does not win exits with 1 but still prints its JSON, unlike the bad input
    // cases.
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(Json::parse(other.out).at("won"), false);
    // A refused pick is named by its place, with why (level 40 has covered tiles; level 4 none).
    const std::string layered = "Assets/_Kestrune/Levels/Infos/LevelInfo40.asset";
    const Json layeredDeal = Json::parse(Tool("deal " + layered + " --seed 7 --json").out);
    Json covered;
    // Keeps the last covered tile found. `covered` stays null when there is none, which the
    // assertion below catches.
    for (const Json& t : layeredDeal.at("tiles"))
        if (t.at("state") == "Covered") covered = {{"layer", t.at("layer")}, {"pos", t.at("pos")}};
    ASSERT_FALSE(covered.is_null());
    const Json first = j["picks"][0];
    // A level, the picks to replay on its seed 7 deal, and part of the reason expected. Picks are
    // numbered from 1: in the first case the opening pick of the solution is played twice, so pick
    // 1 is accepted and pick 2 finds its tile gone. In the second case pick 1 already names a
    // covered tile.
    struct Refused {
        std::string level;
        Json picks;
        std::string reason;
    };
    for (const Refused& c :
         {Refused{kLevel, Json{first, first},
                  "pick 2 (layer " + first.at("layer").dump() + " (" + first.at("pos")[0].dump() + ", " +
                      first.at("pos")[1].dump() + ")) was refused: the tile has already left the board"},
          Refused{layered, Json{covered},
                  "pick 1 (layer " + covered.at("layer").dump() + " (" + covered.at("pos")[0].dump() + ", " +
                      covered.at("pos")[1].dump() + ")) was refused: the tile is covered"}}) {
        std::ofstream(dir / "refused.json") << c.picks.dump();
        const ToolRun r = Tool("replay " + c.level + " --seed 7 --json '" + (dir / "refused.json").string() + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(Json::parse(r.out).at("reason").get<std::string>().find(c.reason), std::string::npos) << r.out;
    }

    const ToolRun many = Tool(std::string("solve ") + kLevel + " --seed 1 --deals 6 --json");
    ASSERT_EQ(many.status, 0) << many.err;
    const Json m = Json::parse(many.out);
    EXPECT_EQ(m.at("deals"), 6);
    // Each deal falls into exactly one group, and those where the solver reached no answer count
    // as unknown, so the three add up to 6.
    EXPECT_EQ(m.at("winnable").get<int>() + m.at("unwinnable").get<int>() + m.at("unknown").get<int>(), 6);
    EXPECT_TRUE(m.at("medianMs").is_number());
}

// A level that cannot be played is a bad input file for every command.
TEST_F(ToolsGameplay, ALevelThatCannotBePlayedIsABadInputFile) {
    // Six black pixels make six tiles, two whole triples, so the levels cannot be refused for
    // their tile count.
    engine::Picture image(9, 9, {255, 255, 255, 255});
    for (int x = 0; x < 6; ++x) image.SetPixel(x, 4, {0, 0, 0, 255});
    ASSERT_TRUE(LevelInfo::SaveLevelImagePng(image, dir / "Six.png"));
    // One setting is wrong in each case: -1 tile types, or 7 unknown tiles on a board of 6. The
    // other setting is kept plausible, so that it cannot be the cause.
    struct Case {
        const char* name;
        int used, unknown;
    } cases[] = {{"NoTypes", -1, 0}, {"TooManyMarks", 3, 7}};
    for (const Case& c : cases) {
        const fs::path asset = dir / (std::string(c.name) + ".asset");
        // The picture is named by its full path, because it lies in the test's folder and not
        // under the --root that Tool passes.
        std::ofstream(asset) << R"({"index":1,"levelImage":")" << (dir / "Six.png").string()
                             << R"(","displayIn3D":false,"alternateType":"Both","unknownTileCount":)" << c.unknown
                             << R"(,"usedTileTypeCount":)" << c.used
                             << R"(,"minNumberOfTileComboStayOn2Layer":0,"minNumberOfTileComboStayOn3Layer":0})";
        // The level is refused in the same way whichever command loads it.
        for (const char* command : {"deal", "simulate --runs 1", "solve"}) {
            const ToolRun r = Tool(std::string(command) + " '" + asset.string() + "'");
            EXPECT_EQ(r.status, 1) << c.name << ": " << command << ": " << r.err;
            EXPECT_NE(r.err.find("cannot be played"), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty()) << c.name << ": " << command;
        }
    }
}

TEST_F(ToolsGameplay, ALevelWhoseTilesAreNotWholeTriplesIsRefused) {
    engine::Picture image(9, 9, {255, 255, 255, 255});
    // A single tile cannot form a triple. The other settings are ordinary, so the message has to
    // be about the count.
    image.SetPixel(4, 4, {0, 0, 0, 255});
    ASSERT_TRUE(LevelInfo::SaveLevelImagePng(image, dir / "One.png"));
    std::ofstream(dir / "One.asset") << R"({"index":1,"levelImage":")" << (dir / "One.png").string()
                                     << R"(","displayIn3D":false,"alternateType":"Both","unknownTileCount":0,)"
                                     << R"("usedTileTypeCount":3,"minNumberOfTileComboStayOn2Layer":0,)"
                                     << R"("minNumberOfTileComboStayOn3Layer":0})";
    for (const char* command : {"deal", "simulate --runs 1"}) {
        const ToolRun r = Tool(std::string(command) + " '" + (dir / "One.asset").string() + "'");
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("not a multiple of 3"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace kestrune::test
