// kestrune-tools level generate (random and for a difficulty) / flatten / reorder, run as a designer
// runs them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/LevelInfo.h"
#include "tests/content/TestImages.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// A status of -1 means the tool did not exit by itself, for instance because a signal ended it. It
// cannot be mistaken for a real exit code, as those run from 0 to 255.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string rather than an error, so a missing capture
// looks like a run that printed nothing.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EditorTools : public ::testing::Test {
protected:
    // The command goes through the shell with `args` pasted in as they are, so paths must come
    // quoted, as P() gives them. Both streams land in the files "o" and "e", which the next call
    // overwrites; they are read back before returning, so an earlier ToolRun keeps its text.
    ToolRun Tool(const std::string& args) {
        const std::string cmd = std::string("'") + KESTRUNE_TOOLS_BINARY + "' " + args + " >'" + (dir / "o").string() +
                                "' 2>'" + (dir / "e").string() + "'";
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, which WEXITSTATUS turns back into 2.
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir / "o"), Slurp(dir / "e")};
    }
    // An empty name gives the temporary directory itself, which is how the reorder test passes its
    // project root.
    std::string P(const std::string& name) { return "'" + (dir / name).string() + "'"; }
    TempDir dir;
};

TEST_F(EditorTools, GenerateWritesAPlayableLevelAndTheSameSeedRepeatsIt) {
    ToolRun r = Tool("level generate --layers 4 --symmetry TwoVertical --seed 9 --playable --json -o " + P("a.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["layerCount"], 4);
    // Tiles leave the board in threes, so a count with a remainder could not be cleared.
    EXPECT_EQ(j["tileCount"].get<int>() % 3, 0);
    LevelInfo level;
    // The level is rebuilt from the PNG alone, so the count reported in the JSON is checked
    // against what was really written to disk.
    level.levelImage = engine::Picture::LoadPng(dir / "a.png").picture;
    level.MakeMatrixs();
    EXPECT_EQ(level.tileCount, j["tileCount"].get<int>());

    ASSERT_EQ(Tool("level generate --layers 4 --symmetry TwoVertical --seed 9 --playable -o " + P("b.png")).status, 0);
    // Decoded pixels are compared, not file bytes, so the test does not depend on how the PNG was
    // encoded.
    EXPECT_EQ(engine::Picture::LoadPng(dir / "b.png").picture.pixels(), level.levelImage.pixels());

    // Exit code 2 stands for arguments the tool rejects; work that fails with well-formed
    // arguments ends with 1, as in the tests below.
    EXPECT_EQ(Tool("level generate --size 10x3 -o " + P("c.png")).status, 2);
    EXPECT_EQ(Tool("level generate --symmetry Diagonal -o " + P("c.png")).status, 2);
    for (const char* seed : {"-1", "4294967296"})  // once taken as "no seed" and as another seed's level
        EXPECT_EQ(Tool(std::string("level generate --seed ") + seed + " -o " + P("c.png")).status, 2) << seed;
    // The refused runs above all name c.png, so this one check covers them together.
    EXPECT_FALSE(fs::exists(dir / "c.png"));
}

TEST_F(EditorTools, OutputOverWhatIsNotARegularFileIsRefused) {
    // A FIFO stands in for a device node (making one needs root): both were once replaced.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* command : {"level generate --seed 7 -o ", "level flatten --alternate Both -o "}) {
        std::string args = command + P("pipe");
        // Flatten also needs a readable input image; without one it would fail for that reason and
        // never show how it treats the pipe.
        if (std::string(command).find("flatten") != std::string::npos) {
            ASSERT_TRUE(LevelInfo::SaveLevelImagePng(LevelImage(1, Full(0, {9, 9})), dir / "l.png"));
            args += " " + P("l.png");
        }
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 1) << command << r.err;
        // Exit code 1 also comes from a missing input, so the message is what pins down the
        // reason.
        EXPECT_NE(r.err.find("is a FIFO, not a regular file; nothing written"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_fifo(dir / "pipe")) << command;
    }
}

TEST_F(EditorTools, FlattenWritesTheTopView) {
    ASSERT_TRUE(LevelInfo::SaveLevelImagePng(LevelImage(1, Full(0, {9, 9})), dir / "l.png"));
    ToolRun r = Tool("level flatten " + P("l.png") + " -o " + P("f.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    const engine::Picture view = engine::Picture::LoadPng(dir / "f.png").picture;
    EXPECT_EQ(view.width(), 18);
    EXPECT_EQ(view.GetPixel(5, 5), (engine::Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(Tool("level flatten " + P("missing.png") + " -o " + P("g.png")).status, 1);
}

TEST_F(EditorTools, ReorderMovesTheLevelsOrReportsWhyNot) {
    const fs::path levels = dir / "Assets/_Kestrune/Levels";
    fs::create_directories(levels / "Images");
    fs::create_directories(levels / "Infos");
    for (int k = 1; k <= 3; ++k) {
        LevelInfo level;
        level.index = k;
        level.usedTileTypeCount = 1;
        std::vector<Cell> cells;
        // Level k gets 3 * k tiles (3, 6 and 9), so a tile count tells which level a file holds
        // after the move.
        for (int i = 0; i < 3 * k; ++i) cells.push_back({0, i, 0});
        level.levelImage = LevelImage(1, cells);
        level.levelImagePath = "Assets/_Kestrune/Levels/Images/Level" + std::to_string(k) + "Shape.png";
        ASSERT_TRUE(LevelInfo::SaveLevelImagePng(level.levelImage, dir / level.levelImagePath));
        ASSERT_TRUE(level.SaveAsset(levels / ("Infos/LevelInfo" + std::to_string(k) + ".asset")));
    }
    // An order that leaves out one of the three levels is rejected, as is one that is not a
    // number.
    EXPECT_EQ(Tool("level reorder --order 1,2 " + P("")).status, 2);
    EXPECT_EQ(Tool("level reorder --order x " + P("")).status, 2);
    ToolRun r = Tool("level reorder --order 3,1,2 " + P(""));
    ASSERT_EQ(r.status, 0) << r.err;
    auto first = LevelInfo::LoadFromAsset(dir.path(), "Assets/_Kestrune/Levels/Infos/LevelInfo1.asset");
    ASSERT_TRUE(first.ok()) << first.error;
    // The order lists old levels by new place: 3,1,2 puts old level 3, with 9 tiles, first. Read
    // the other way round, old level 2 with 6 tiles would stand here.
    EXPECT_EQ(first.level->tileCount, 9);
    // This level was saved with index 3, so the move must rewrite the index inside the asset as
    // well as the file name.
    EXPECT_EQ(first.level->index, 1);
}

// The level made for a careful win rate of 0.6 +- 0.1 plays within the band when measured afresh
// with `simulate` (seeds 1 ...; the search plays from a million up) and `solve` proves its deals;
// the record names the image, so the game and the tools take it as it is.
TEST_F(EditorTools, GenerateForATargetWinRateMakesALevelThatPlaysWithinTheBand) {
    const std::string root = std::string(" --root '") + KESTRUNE_SOURCE_DIR + "'";
    ToolRun r = Tool("level generate --target 0.6:0.1 --policy careful --seed 1 --json -o " + P("t.png") +
                     " --record " + P("t.asset") + root);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_TRUE(j["found"].get<bool>());
    EXPECT_EQ(j["policy"], "careful");
    const double rate = j["bot"]["rate"].get<double>();
    EXPECT_GE(rate, 0.5);
    EXPECT_LE(rate, 0.7);
    EXPECT_LE(j["bot"]["low"].get<double>(), rate);
    EXPECT_GE(j["bot"]["high"].get<double>(), rate);
    EXPECT_GE(j["solver"]["share"].get<double>(), 0.95);
    EXPECT_EQ(j["attempts"].get<size_t>(), j["tried"].size());
    EXPECT_EQ(j["level"]["tileCount"].get<int>() % 3, 0);

    ToolRun sim = Tool("simulate " + P("t.asset") + " --runs 1000 --seed 1 --threads 2 --json" + root);
    ASSERT_EQ(sim.status, 0) << sim.err;
    const double fresh = nlohmann::json::parse(sim.out)["wins"].get<double>() / 1000;
    EXPECT_GE(fresh, 0.5);
    EXPECT_LE(fresh, 0.7);
    ToolRun solve = Tool("solve " + P("t.asset") + " --deals 50 --seed 1 --threads 2 --json" + root);
    ASSERT_EQ(solve.status, 0) << solve.err;
    // 48 of 50 is the smallest whole count that reaches the 0.95 share asked of the solver above
    // (0.95 * 50 = 47.5).
    EXPECT_GE(nlohmann::json::parse(solve.out)["winnable"].get<int>(), 48);

    // The same seed, the same level.
    ASSERT_EQ(Tool("level generate --target 0.6:0.1 --seed 1 -o " + P("u.png") + root).status, 0);
    // The second run leaves out --policy, so equal pixels also require the default to lead to the
    // same level as "careful".
    EXPECT_EQ(engine::Picture::LoadPng(dir / "u.png").picture.pixels(),
              engine::Picture::LoadPng(dir / "t.png").picture.pixels());
}

TEST_F(EditorTools, GenerateForATargetRefusesBadArgumentsAndWritesNothingWithoutALevel) {
    const std::string root = std::string(" --root '") + KESTRUNE_SOURCE_DIR + "'";
    for (const char* args : {"--target 1.5", "--target 0.6:0", "--target 0.6:x", "--target 0.6 --policy lucky",
                             "--target 0.6 --bottom-tiles 10,20", "--target 0.6 --tiles 40,30",
                             "--target 0.6 --threads 0", "--target 0.6 --size 9x7"})
        EXPECT_EQ(Tool(std::string("level generate ") + args + " -o " + P("x.png") + root).status, 2) << args;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    // One open layer of two types is always won: no level near 10 %, so nothing is written ...
    const std::string open = "level generate --target 0.1:0.05 --layers 1 --max-types 2 --attempts 3 --seed 2 -o ";
    ToolRun none = Tool(open + P("x.png") + root);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no level with a win rate of 0.10"), std::string::npos) << none.err;
    // This has to be checked before the next run, which writes to the same path.
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    // ... unless the nearest is asked for.
    ToolRun nearest = Tool(open + P("x.png") + " --keep-closest --json" + root);
    ASSERT_EQ(nearest.status, 0) << nearest.err;
    // With --keep-closest the exit code is 0 even though the target was missed; only "found" tells
    // the two cases apart.
    EXPECT_FALSE(nlohmann::json::parse(nearest.out)["found"].get<bool>());
    EXPECT_TRUE(fs::exists(dir / "x.png"));
}

}  // namespace
}  // namespace kestrune::test
