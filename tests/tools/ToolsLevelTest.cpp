// kestrune-tools level info / import / count-png, run as a designer runs them: exit status,
// stdout, stderr and the files written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <png.h>

#include <nlohmann/json.hpp>

#include "content/GameInformation.h"
#include "tests/content/TestImages.h"
#include "tests/support/PngFixtures.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The unnamed namespace keeps this type apart from the one of the same name in the other tool
// tests, so both can be linked into one program.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs the tool on files in a TempDir of its own. The command starts in the test program's working
// folder, so inputs and outputs are named with their whole path through Path or Save.
class Tools : public ::testing::Test {
protected:
    // The arguments go to the shell as they are, so the caller quotes them. The captures are
    // overwritten by each run, which is why the result holds copies of their text.
    ToolRun Tool(const std::string& args) {
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string command = std::string("'") + KESTRUNE_TOOLS_BINARY + "' " + args + " >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        ToolRun r;
        // The wait status holds an exit code only if the shell ended normally; otherwise -1 fails
        // whichever status a test expects.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    // Gives a shell word, not a usable C++ path: checks on the file itself use dir / name. An
    // empty name gives the temporary folder itself, which some commands below take as their
    // argument.
    std::string Path(const std::string& name) { return "'" + (dir / name).string() + "'"; }
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. After a failed save the path is still returned, and the test goes on with a
    // failure noted.
    std::string Save(const std::string& name, const engine::Picture& p) {
        EXPECT_TRUE(LevelInfo::SaveLevelImagePng(p, dir / name));
        return Path(name);
    }
    TempDir dir;
};

// Three layers: a 7 x 7 block, a 4 x 4 odd block and a 5 x 5 block on top.
engine::Picture Pyramid() {
    // Cells are given as {layer, x, y}. The blocks hold 49 + 16 + 25 = 90 tiles, and the counts
    // expected by the tests below rest on these exact positions.
    std::vector<Cell> cells;
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 7; ++x) cells.push_back({0, x, y});
    // A tile (x, y) here lies over the four tiles x to x + 1, y to y + 1 of layer 0, so columns
    // and rows 2 to 5 reach tiles 2 to 6 below.
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x) cells.push_back({1, x, y});
    for (int y = 2; y <= 6; ++y)
        for (int x = 2; x <= 6; ++x) cells.push_back({2, x, y});
    return LevelImage(3, cells);
}

// Compares the output as one string, so key order, spacing and the final newline are all part of
// what scripts may rely on.
TEST_F(Tools, InfoJsonHasTheDocumentedShape) {
    const std::string file = Save("pyramid.png", Pyramid());
    ToolRun r = Tool("level info " + file + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // In layer 0 the middle block covers 4 corner tiles once, 12 edge tiles twice and 9 inner
    // tiles four times. The top block covers all 16 middle tiles four times, so 9 + 16 = 25. The
    // other 24 tiles of layer 0 and the 25 on top are free, which gives 49, and 90 - 49 = 41 are
    // not.
    EXPECT_EQ(
        r.out,
        "{\"layerCount\":3,\"tileCount\":90,\"layers\":[{\"size\":[9,9],\"tiles\":49},{\"size\":[8,8],\"tiles\":16},"
        "{\"size\":[9,9],\"tiles\":25}],\"actualSize\":7,\"revealTileCount\":49,\"unHiddenActions\":41,"
        "\"coveredBy\":[49,4,12,0,25],\"difficulty\":16.5}\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Tools, InfoAgreesWithTheLevelRulesForEveryAlternateType) {
    const std::string file = Save("pyramid.png", Pyramid());
    for (AlternateType t : {AlternateType::Both, AlternateType::Horizontal, AlternateType::Vertical}) {
        ToolRun r = Tool("level info " + file + " --json --alternate " + std::string(AlternateTypeName(t)));
        ASSERT_EQ(r.status, 0) << r.err;
        const Json j = Json::parse(r.out);
        // Built from the picture in memory, not from the saved file, so the loop checks the tool's
        // PNG reading as well as its figures.
        LevelInfo level = MakeLevel(Pyramid(), t);
        EXPECT_EQ(j["layerCount"], level.layerCount);
        EXPECT_EQ(j["tileCount"], level.tileCount);
        // The outer parentheses are needed: the preprocessor does not see braces as grouping and
        // would split the macro's arguments at the comma.
        EXPECT_EQ(j["layers"][1]["size"], (Json{level.getLayerSize(1).x, level.getLayerSize(1).y}));
        EXPECT_EQ(j["actualSize"], level.getActualSize());
        EXPECT_EQ(j["revealTileCount"], level.GetRevealTileCount());
        EXPECT_EQ(j["unHiddenActions"], level.GetNumberOfUnHiddenAction());
        for (int k = 0; k < 5; ++k) EXPECT_EQ(j["coveredBy"][k], level.numberOfTileBeingCoveredByXTile(k));
        // An exact comparison of floating-point numbers, so the JSON must print enough digits to
        // read back as the same value.
        EXPECT_EQ(j["difficulty"].get<double>(), level.CalDifficulty());
    }
}

TEST_F(Tools, InfoDrawsEveryLayer) {
    ToolRun r = Tool("level info " + Save("two.png", LevelImage(2, {{0, 0, 8}, {0, 4, 4}, {1, 4, 4}})));
    ASSERT_EQ(r.status, 0) << r.err;
    // The tile at (0, 8) opens the first row, so rows are printed from the highest y down.
    EXPECT_NE(r.out.find("layer 0 (9x9, 2 tiles)\n  # . . . . . . . .\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  . . . . + . . . .\n"), std::string::npos) << r.out;  // (4, 4) under layer 1
    EXPECT_NE(r.out.find("layer 1 (8x8, 1 tiles)\n"), std::string::npos);
    // The odd layer's rows start one space further in than those of layer 0, which shows its
    // half-cell shift.
    EXPECT_NE(r.out.find("   . . . . # . . .\n"), std::string::npos);
    EXPECT_NE(r.out.find("reveal tiles: 2\n"), std::string::npos);
    // Of the three tiles, (0, 8) and the one on layer 1 are free, and (4, 4) on layer 0 lies under
    // one tile: 2 1 0 0 0.
    EXPECT_NE(r.out.find("covered by 0/1/2/3/4 tiles: 2 1 0 0 0\n"), std::string::npos);
    EXPECT_NE(r.out.find("difficulty: 0\n"), std::string::npos);
}

TEST_F(Tools, InfoReadsPaletteAndSixteenBitPictures) {
    // 18 columns make two layers of 9, and x % 9 draws the same diagonal in both. Index 1 is the
    // black entry of the palette, so reading the indices as colours would not give these tiles.
    PngFormat palette{18,
                      9,
                      PNG_COLOR_TYPE_PALETTE,
                      4,
                      [](int x, int y, int) -> std::uint16_t { return x % 9 == y ? 1 : 0; },
                      {255, 255, 255, 0, 0, 0},
                      {}};
    WriteFile(dir / "palette.png", EncodePng(palette));
    // The greys are neither full black nor full white: 0x1000 is about 6 % and 0xF000 about 94 %
    // of the 16-bit range, and they must still be told apart as tile and gap.
    PngFormat grey16{
        18, 9, PNG_COLOR_TYPE_GRAY, 16, [](int x, int y, int) -> std::uint16_t { return x % 9 == y ? 0x1000 : 0xF000; },
        {}, {}};
    WriteFile(dir / "grey16.png", EncodePng(grey16));
    for (const char* f : {"palette.png", "grey16.png"}) {
        ToolRun r = Tool("level info --json " + Path(f));
        ASSERT_EQ(r.status, 0) << f << ": " << r.err;
        const Json j = Json::parse(r.out);
        EXPECT_EQ(j["tileCount"], 9 + 8) << f;  // (8, 8) is outside layer 1's 8 x 8 grid
        EXPECT_EQ(j["layers"][0]["tiles"], 9) << f;
    }
}

TEST_F(Tools, InfoWarnsAboutOddImagesButReadsThem) {
    // 8 columns are less than one layer of 9, so the count is 0. That is a warning and not an
    // error: the status stays 0, and the text goes to standard error, where it does not spoil the
    // JSON.
    ToolRun narrow = Tool("level info --json " + Save("narrow.png", engine::Picture(8, 9, kBlack)));
    EXPECT_EQ(narrow.status, 0);
    EXPECT_EQ(Json::parse(narrow.out)["layerCount"], 0);
    EXPECT_NE(narrow.err.find("less than one layer"), std::string::npos) << narrow.err;
    ToolRun wide = Tool("level info --json " + Save("wide.png", engine::Picture(20, 9, kBlack)));
    // 20 columns are 2 * 9 + 2: two layers and two columns left over.
    EXPECT_EQ(Json::parse(wide.out)["layerCount"], 2);
    EXPECT_NE(wide.err.find("the last 2 columns are ignored"), std::string::npos) << wide.err;
}

TEST_F(Tools, AnExceptionInACommandEndsWithAMessageAndExitOne) {
    // A levels folder whose leftover "Images.reorder-old" is a link loop: asking whether it
    // exists throws from inside the command. That used to end in terminate (status 134).
    const fs::path levels = dir / "Levels";
    // Two whole levels, each with its image and its record, so that the command has valid input
    // and the link below is the only thing in its way.
    for (int k = 1; k <= 2; ++k) {
        LevelInfo level;
        level.index = k;
        level.usedTileTypeCount = 1;
        // The image path is relative to the parent of the Levels folder, so it is joined to dir,
        // while the record is saved under levels.
        level.levelImagePath = "Levels/Images/Level" + std::to_string(k) + "Shape.png";
        ASSERT_TRUE(LevelInfo::SaveLevelImagePng(Pyramid(), dir / level.levelImagePath));
        ASSERT_TRUE(level.SaveAsset(levels / ("Infos/LevelInfo" + std::to_string(k) + ".asset")));
    }
    // The link points at its own path. Following it ends in an error other than \"not found\", so
    // a plain existence query throws instead of answering no.
    fs::create_symlink(levels / "Images.reorder-old", levels / "Images.reorder-old");
    ToolRun r = Tool("level reorder --order 2,1 " + Path("Levels"));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind("kestrune-tools: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Images.reorder-old"), std::string::npos) << r.err;
}

TEST_F(Tools, BadInputFilesExitOneWithTheFileNamed) {
    ASSERT_TRUE(LevelInfo::SaveLevelImagePng(Pyramid(), dir / "ok.png"));
    WriteFile(dir / "text.png", "hello");
    // The signature takes 8 bytes and the IHDR chunk 25, so 50 bytes keep a whole header and cut
    // the file within what follows. The failure then comes from reading on, not from the signature
    // check.
    WriteFile(dir / "truncated.png", ReadFile(dir / "ok.png").substr(0, 50));
    WriteFile(dir / "zero.png", PngWithHeaderOnly(0, 0));
    // The picture would need 30000 * 30000 * 4 = 3.6 billion bytes as RGBA, while the file is
    // tiny, so it has to be refused by its header.
    WriteFile(dir / "huge.png", PngWithHeaderOnly(30000, 30000));
    fs::create_directories(dir / "folder.png");
    struct Case {
        std::string file;
        const char* message;
    };
    // For the truncated file only the name and a colon are expected, which leaves the wording of
    // the reason open. The other rows pin a part of the reason itself.
    for (const Case& c : {Case{"missing.png", "the file does not exist"}, Case{"text.png", "not a PNG file"},
                          Case{"truncated.png", "truncated.png: "}, Case{"zero.png", "has no pixels (0 x 0)"},
                          Case{"huge.png", "too large (30000 x 30000"}, Case{"folder.png", "is a folder"}}) {
        ToolRun r = Tool("level info " + Path(c.file));
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        // Looks for the path without the shell's quotes, as the tool received it.
        EXPECT_NE(r.err.find((dir / c.file).string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(Tools, BadArgumentsExitTwo) {
    const std::string pic = Save("pic.png", engine::Picture(9, 9, kBlack));
    const std::string out = Path("out.png");
    for (const std::string& args : {
             // The literals are wrapped in std::string because the loop deduces the list's type
             // from its elements, which must therefore all be the same. The last two rows are near
             // misses of real commands and must not be taken for them.
             std::string(""),
             std::string("level"),
             std::string("level info"),
             std::string("level info ") + pic + " --alternate Diagonal",
             std::string("level info ") + pic + " --bogus",
             std::string("level import ") + pic + " --size 9 --layers 1 --arrange Decreasing -o " + out,
             std::string("level import ") + pic + " --size 0x9 --layers 1 --arrange Decreasing -o " + out,
             std::string("level import ") + pic + " --size 9x9 --layers 0 --arrange Decreasing -o " + out,
             std::string("level import ") + pic + " --size 9x9 --layers two --arrange Decreasing -o " + out,
             std::string("level import ") + pic + " --size 9x9 --layers 1 --arrange Sideways -o " + out,
             std::string("level import ") + pic + " --size 9x3 --layers 4 --arrange Decreasing -o " + out,
             std::string("level import ") + pic + " --size 9x9 --layers 1 --arrange Decreasing --threshold 2 -o " + out,
             std::string("level import ") + pic + " --size 9x9 --layers 1 --arrange Decreasing",
             std::string("level count-png"),
             std::string("content placeholder-art"),
             std::string("levle info ") + pic,
             std::string("level infos ") + pic,
         }) {
        ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("kestrune-tools: ", 0), 0u) << args << ": " << r.err;  // as every error starts
        // Several rows name this file as output, so it also proves that the arguments are checked
        // before anything is written.
        EXPECT_FALSE(fs::exists(dir / "out.png")) << args;
    }
}

TEST_F(Tools, OutputThatCannotBeWrittenIsAFailure) {
    const std::string file = Save("pyramid.png", Pyramid());
    // The empty name makes count-png count in the temporary folder itself, so it has a result to
    // print like the other two.
    for (const std::string& args : {"level info " + file, "level info --json " + file, "level count-png " + Path("")}) {
        // Built by hand because Tool sends standard output to a file. /dev/full can be opened but
        // fails on writing, and short output may wait in a buffer until the end, so the tool has
        // to notice a failed flush as well.
        const std::string command =
            std::string("'") + KESTRUNE_TOOLS_BINARY + "' " + args + " >/dev/full 2>" + Path("err.txt");
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << args;
        EXPECT_NE(ReadFile(dir / "err.txt").find("standard output could not be written"), std::string::npos) << args;
    }
}

// A file name with bytes that are not UTF-8 used to fail the command after the file was written.
TEST_F(Tools, JsonNamesAFileWhoseNameIsNotUtf8) {
    const std::string pic = Save("pic.png", engine::Picture(9, 9, kBlack));
    for (const std::string& args : {"level import " + pic + " --size 9x9 --layers 1 --arrange Decreasing",
                                    std::string("level generate --seed 3")}) {
        ToolRun r = Tool(args + " --json -o " + Path("odd\xff.png"));
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        EXPECT_TRUE(fs::exists(dir / "odd\xff.png")) << args;
        // JSON text must be UTF-8, so the byte ff is shown as the replacement character U+FFFD,
        // whose bytes are ef bf bd. The file on disk keeps the real name.
        EXPECT_NE(Json::parse(r.out).at("output").get<std::string>().find("odd\xef\xbf\xbd.png"), std::string::npos);
        // Removed so that the next command's existence check cannot be met by the file of this
        // one.
        fs::remove(dir / "odd\xff.png");
    }
}

TEST_F(Tools, HelpOnEveryCommand) {
    for (const char* args : {"--help",
                             "level --help",
                             "level info --help",
                             "level import --help",
                             "level count-png --help",
                             "content --help",
                             "content placeholder-art --help",
                             "content starter-levels --help",
                             "level generate --help",
                             "level flatten --help",
                             "level reorder --help",
                             "deal --help",
                             "simulate --help",
                             "solve --help",
                             "replay --help",
                             "stats --help",
                             "stats levels --help",
                             "stats group15 --help",
                             "stats group15-diff --help",
                             "stats counts --help",
                             "think --help",
                             "think export --help",
                             "sheet --help",
                             "sheet range --help",
                             "sheet named --help",
                             "analytics --help",
                             "analytics summary --help",
                             "analytics setup --help"}) {
        // Some of these commands exit with 2 when their file is left out, so help has to be
        // handled before required arguments are checked. The text is expected on standard output,
        // not with the errors.
        ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << args << "\n" << r.out;
    }
}

TEST_F(Tools, ImportWritesTheLevelImageOfTheConverter) {
    engine::Picture picture(300, 200, kWhite);
    // The shape is an ellipse around (150, 100), about 127 pixels wide and 90 high to each side.
    // The loop bounds cut it off at columns 40 to 259 and rows 20 to 179, so it has flat edges as
    // well as round ones.
    for (int y = 20; y < 180; ++y)
        for (int x = 40; x < 260; ++x)
            if ((x - 150) * (x - 150) / 2 + (y - 100) * (y - 100) < 90 * 90) picture.SetPixel(x, y, kBlack);
    const std::string src = Save("circle.png", picture);
    for (LayerArrangeType a :
         {LayerArrangeType::Decreasing, LayerArrangeType::SameSizeUp, LayerArrangeType::SameSizeDown}) {
        const std::string name = std::string(LayerArrangeTypeName(a)) + ".png";
        ToolRun r = Tool("level import " + src + " --size 9x7 --layers 3 --arrange " +
                         std::string(LayerArrangeTypeName(a)) + " -o " + Path(name) + " --json");
        ASSERT_EQ(r.status, 0) << r.err;
        ImportLevelImageInfo info;
        info.img = picture;
        info.size = {9, 7};
        info.layerCount = 3;
        info.layerArrangeType = a;
        // The command was given no --threshold, so a match also shows that its default acts like
        // 0.99 on this picture.
        GameInformation::ImportResult expected = GameInformation::ImportImageIntoLevelImage(info, 0.99f);
        engine::Picture::LoadResult written = engine::Picture::LoadPng(dir / name);
        ASSERT_TRUE(written.ok()) << written.error;
        // Compares decoded pixels rather than file bytes, so the way the PNG is compressed does
        // not matter.
        EXPECT_EQ(written.picture.pixels(), expected.picture.pixels()) << name;
        const Json j = Json::parse(r.out);
        EXPECT_EQ(j["tileCount"], GameInformation::GetTileCountFromImage(expected.picture));
        // A finished import may not leave a .tmp file beside its output.
        EXPECT_FALSE(fs::exists(dir / (name + ".tmp")));
    }
}

TEST_F(Tools, FailedImportLeavesAnExistingOutputAlone) {
    WriteFile(dir / "out.png", "previous level");
    // The signature is right and only what follows is not, so the file gets past a check of its
    // first bytes and fails in decoding.
    WriteFile(dir / "broken.png", "\x89PNG\r\n\x1a\n garbage");
    ToolRun r = Tool("level import " + Path("broken.png") + " --size 9x9 --layers 1 --arrange Decreasing -o " +
                     Path("out.png"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(dir / "out.png"), "previous level");

    const std::string pic = Save("pic.png", engine::Picture(9, 9, kBlack));
    // The output path is a folder with something in it, so the picture itself is good and only
    // putting the result in place can fail.
    fs::create_directories(dir / "folder.png/inside");
    ToolRun blocked =
        Tool("level import " + pic + " --size 9x9 --layers 1 --arrange Decreasing -o " + Path("folder.png"));
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("folder.png"), std::string::npos) << blocked.err;
    EXPECT_FALSE(fs::exists(dir / "folder.png.tmp"));
}

// The shipped levels 1-10 are made by scripts/make-levels: writing the tutorial maps must not put
// the first wave's starter levels over them.
TEST_F(Tools, StarterLevelsWriteTheTutorialMapsAndTheNumberedLevelsOnlyWhenAsked) {
    const fs::path level1 = dir / "Assets/_Kestrune/Levels/Infos/LevelInfo1.asset";
    // Plain text serves as the level here: whatever the command might write over it would differ,
    // so an unchanged text proves that the file was left alone.
    WriteFile(level1, "designed level");
    ToolRun r = Tool("content starter-levels " + Path(""));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "Assets/_Kestrune/Levels/Tutorial/TutorialMap2.asset"));
    EXPECT_EQ(ReadFile(level1), "designed level");
    EXPECT_FALSE(fs::exists(dir / "Assets/_Kestrune/Levels/Images/Level1Shape.png"));
    // Runs in the same folder on purpose: the numbered levels now replace the text that the first
    // run had to keep.
    r = Tool("content starter-levels --numbered " + Path(""));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(level1), "designed level");
    EXPECT_TRUE(fs::exists(dir / "Assets/_Kestrune/Levels/Images/Level10Shape.png"));
}

TEST_F(Tools, CountPng) {
    // Only a.png counts: b.PNG differs in case, c.png.meta merely contains the ending, and d.png
    // lies in a subfolder. The content is no picture, so the files are counted by name and not
    // opened as PNG.
    for (const char* f : {"levels/a.png", "levels/b.PNG", "levels/c.png.meta", "levels/deeper/d.png"})
        WriteFile(dir / f, "x");
    ToolRun r = Tool("level count-png " + Path("levels"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    ToolRun j = Tool("level count-png --json " + Path("levels"));
    EXPECT_EQ(j.out, "{\"pngCount\":1}\n");
    ToolRun missing = Tool("level count-png " + Path("nowhere"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nowhere"), std::string::npos);
}

}  // namespace
}  // namespace kestrune::test
