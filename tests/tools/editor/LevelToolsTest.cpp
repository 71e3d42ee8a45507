// The generator's bounds and seeds, the top view, level files (save names, save, add, catalogue)
// and the level order on disk, including a rename that fails half-way and a reorder killed at
// every step.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/CatalogueLoader.h"
#include "content/GameInformation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/FileLock.h"
#include "tests/content/TestImages.h"
#include "tools/editor/EditorLevel.h"
#include "tools/editor/FlattenLevelImage.h"
#include "tools/editor/LevelFiles.h"
#include "tools/editor/LevelGenerator.h"
#include "tools/editor/LevelOrder.h"

namespace kestrune::editor {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Compares each cell with its mirror image and stops at the first pair that differs. TwoHorizontal
// pairs rows top to bottom (in a 9-row layer, row 0 with row 8, row 4 with itself), TwoVertical
// pairs columns left to right, and Four demands both. With None neither test applies, so the
// answer is true.
bool Symmetric(const LayerMatrix& g, SymmetryType mode) {
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.columns(); ++c) {
            const int r2 = g.rows() - 1 - r, c2 = g.columns() - 1 - c;
            if ((mode == SymmetryType::TwoHorizontal || mode == SymmetryType::Four) && g(r, c) != g(r2, c))
                return false;
            if ((mode == SymmetryType::TwoVertical || mode == SymmetryType::Four) && g(r, c) != g(r, c2)) return false;
        }
    return true;
}

TEST(LevelGeneratorTest, LayerCountsSizesAndEmptyResult) {
    // A fixed seed makes the twenty runs below repeat the same layouts each time the test is run.
    engine::Random::Seed(1);
    LevelGeneratorSettings s;
    // A layer count of zero is a valid setting and must give an empty list, not a failure.
    s.minLayerCount = s.maxLayerCount = 0;
    EXPECT_TRUE(GenerateLevelGrids(s, SymmetryType::None).empty());

    // The upper bound is exclusive: from 3 up to but not including 4 leaves exactly 3 layers,
    // which is why the size can be asserted as a fixed number.
    s.minLayerCount = 3;
    s.maxLayerCount = 4;
    for (int run = 0; run < 20; ++run) {
        const auto grids = GenerateLevelGrids(s, SymmetryType::None);
        ASSERT_EQ(grids.size(), 3u);
        // Layers alternate between 9 x 9 and 8 x 8, starting with the larger one at the bottom.
        EXPECT_EQ(grids[0].size(), (engine::Vec2Int{9, 9}));
        EXPECT_EQ(grids[1].size(), (engine::Vec2Int{8, 8}));
        EXPECT_EQ(grids[2].size(), (engine::Vec2Int{9, 9}));
        // The bounds are those of the default settings, again half-open: 20 is allowed, 64 is not.
        // Without symmetry one pick adds one tile, so the tile count can be held against them
        // directly.
        const int bottom = grids[0].TileCount();
        EXPECT_GE(bottom, 20);
        EXPECT_LT(bottom, 64);
    }
}

TEST(LevelGeneratorTest, EverySymmetryModeGivesSymmetricLayersWithinItsPickBounds) {
    engine::Random::Seed(2);
    LevelGeneratorSettings s;
    s.minLayerCount = 4;
    s.maxLayerCount = 7;
    for (SymmetryType mode : {SymmetryType::TwoHorizontal, SymmetryType::TwoVertical, SymmetryType::Four}) {
        // A symmetric pick marks a cell together with its mirrors, so the number of picks is the
        // wanted tile count divided by k. The bounds further down are built from this same k.
        const int k = PickDivisor(mode);
        for (int run = 0; run < 20; ++run) {
            const auto grids = GenerateLevelGrids(s, mode);
            for (const LayerMatrix& g : grids) EXPECT_TRUE(Symmetric(g, mode)) << SymmetryTypeName(mode);
            // n picks of up to k cells each: between n and k * n tiles.
            const int bottom = grids[0].TileCount();
            // A cell on the middle row or column of an odd-sized layer is its own mirror, so a
            // pick may add fewer than k tiles; hence the lower bound counts one tile a pick. For k
            // = 2 that is at least 10 tiles, and at most 31 picks of 2, or 62 tiles.
            EXPECT_GE(bottom, 20 / k) << SymmetryTypeName(mode);
            EXPECT_LE(bottom, k * (64 / k - 1)) << SymmetryTypeName(mode);
        }
    }
}

TEST(LevelGeneratorTest, ADecreaseAsLargeAsTheBottomLeavesUpperLayersEmpty) {
    engine::Random::Seed(3);
    LevelGeneratorSettings s;
    s.minLayerCount = 5;
    s.maxLayerCount = 6;
    // From 12 up to but not including 13 fixes the bottom at exactly 12 tiles, and the decrease
    // below is at least 12. The second layer would thus get 12 - 12 = 0 or fewer, and later layers
    // less still, so the count has to stop at zero.
    s.minBottomLayerTileCount = 12;
    s.maxBottomLayerTileCount = 13;
    s.minTileCountDecrementEachLayer = 12;
    s.maxTileCountDecrementEachLayer = 20;
    const auto grids = GenerateLevelGrids(s, SymmetryType::None);
    // Layers without tiles still count: the list keeps its five entries instead of being cut after
    // the bottom one.
    ASSERT_EQ(grids.size(), 5u);
    EXPECT_EQ(grids[0].TileCount(), 12);
    for (size_t i = 1; i < grids.size(); ++i) EXPECT_EQ(grids[i].TileCount(), 0);
}

TEST(LevelGeneratorTest, SameSeedSameLevelAndAFullFootprintStopsPicking) {
    LevelGeneratorSettings s;
    engine::Random::Seed(42);
    const auto a = GenerateLevelGrids(s, SymmetryType::Four);
    // The generator draws from the shared random state, which the first call has moved on. Seeding
    // again puts it back to the same start, and without that the two results could not be
    // compared.
    engine::Random::Seed(42);
    EXPECT_EQ(GenerateLevelGrids(s, SymmetryType::Four), a);

    // More picks than a 3 x 3 footprint holds: the footprint fills and generation ends.
    s.footprint = {3, 3};
    s.minLayerCount = 1;
    s.maxLayerCount = 2;
    s.minBottomLayerTileCount = 40;
    s.maxBottomLayerTileCount = 41;
    const auto grids = GenerateLevelGrids(s, SymmetryType::None);
    // Forty picks are asked for, but 3 x 3 cells offer nine places, so the layer ends with nine
    // tiles and the call returns instead of searching for a free cell for ever.
    EXPECT_EQ(grids[0].TileCount(), 9);
    // The footprint sits in the middle of the 9 x 9 layer: (9 - 3) / 2 = 3 leaves rows and columns
    // 3 to 5, and cells outside that square must stay empty.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (r < 3 || r > 5 || c < 3 || c > 5) {
                EXPECT_EQ(grids[0](r, c), 0);
            }
}

TEST(FlattenTest, TopViewColoursUncoveredBlueAndCoveredBlack) {
    const engine::Rgba8 blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    // A full 9 x 9 layer at two pixels a cell gives a picture 18 pixels wide. With nothing above
    // it, each tile is uncovered and the whole picture is blue.
    const engine::Picture one = test::LevelImage(1, test::Full(0, {9, 9}));
    const engine::Picture flatOne = FlattenLevelImage(one, AlternateType::Both);
    ASSERT_EQ(flatOne.width(), 18);
    for (const engine::Rgba8& p : flatOne.pixels()) EXPECT_EQ(p, blue);

    const engine::Picture two = test::LevelImage(2, test::Concat({test::Full(0, {9, 9}), test::Full(1, {8, 8})}));
    const engine::Picture flat = FlattenLevelImage(two, AlternateType::Both);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            // The 8 x 8 layer is 16 pixels wide and centred, so it covers pixels 1 to 16 and
            // leaves a one-pixel frame of the layer below. The frame is black although nothing
            // lies on those very pixels: they belong to bottom tiles that are partly covered, and
            // a tile is coloured as a whole.
            const bool frame = x == 0 || y == 0 || x == 17 || y == 17;
            EXPECT_EQ(flat.GetPixel(x, y), frame ? black : blue) << x << "," << y;
        }
}

// A content root with numbered levels 1..n (level k has k tiles on layer 0, so they can be told
// apart), their records and a catalogue.
struct Content {
    TempDir dir;
    // Builds the folders, then for each level its picture and its record, and last the catalogue.
    // Passing 0 gives the folders, the notes file and a catalogue without any level, which the
    // kill test uses as an empty target to copy into.
    explicit Content(int n) {
        fs::create_directories(dir / "Assets/_Kestrune/Levels/Images");
        fs::create_directories(dir / "Assets/_Kestrune/Levels/Infos");
        for (int k = 1; k <= n; ++k) {
            std::vector<test::Cell> cells;
            // Level k gets 3 * k tiles, nine to a line: level 4 has 12, a full line and three
            // more. The factor 3 keeps the count divisible by three, as saving demands, and the
            // differing counts tell the levels apart. Up to k = 27 the cells still fit in 9 x 9.
            for (int i = 0; i < 3 * k; ++i) cells.push_back({0, i % 9, i / 9});
            LevelInfo level;
            level.index = k;
            level.usedTileTypeCount = 1;
            level.levelImage = test::LevelImage(1, cells);
            // The record stores the path relative to the content root, while the file itself is
            // written below the temporary folder.
            level.levelImagePath = LevelFiles::ImagePath(std::to_string(k));
            EXPECT_TRUE(LevelInfo::SaveLevelImagePng(level.levelImage, dir / level.levelImagePath));
            EXPECT_TRUE(level.SaveAsset(dir / LevelFiles::RecordPath(std::to_string(k))));
        }
        // A file that is no level. Reorders swap the whole Images folder, so this shows whether
        // other files are carried over into the new one.
        std::ofstream(dir / "Assets/_Kestrune/Levels/Images/notes.txt") << "kept";
        nlohmann::ordered_json cat;
        // One chapter that names its levels by a range, 1 to n, so that adding a numbered level
        // can be seen as the range growing.
        cat["chapterInfos"] = nlohmann::ordered_json::array(
            {{{"chapterID", 0}, {"levelInfos", {{{"from", 1}, {"to", n}}}}, {"startLevel", 1}, {"endLevel", n}}});
        std::ofstream(dir / GameInformation::cataloguePath) << cat.dump(2);
    }
    fs::path Levels() const { return dir / "Assets/_Kestrune/Levels"; }
    // The level now numbered `k`, told by its tile count.
    int TilesOf(int k) const {
        // Loads from disk on each call, so it shows what a save or reorder really left there. A
        // failed load returns -1, which no expected count equals, instead of reaching through a
        // missing level.
        auto r = LevelInfo::LoadFromAsset(dir.path(), LevelFiles::RecordPath(std::to_string(k)));
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? r.level->tileCount : -1;
    }
    // Parsed afresh on each call, so a test sees changes made to the file since the last one.
    nlohmann::json Catalogue() const {
        std::ifstream in(dir / GameInformation::cataloguePath);
        return nlohmann::json::parse(in);
    }
};

TEST(LevelFilesTest, SaveNamesThatLeaveTheLevelsFolderAreRefused) {
    // Covers empty names, path separators of both kinds, absolute paths, leading and double dots,
    // spaces and control characters. The last entry consists of plain letters, so its length is
    // the reason it is refused.
    const char* refused[] = {"",
                             "../x",
                             "a/b",
                             "a\\b",
                             "/etc/passwd",
                             ".hidden",
                             "..",
                             "a..b",
                             "name with space",
                             "na\nme",
                             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    for (const char* name : refused) EXPECT_TRUE(SaveNameProblem(name).has_value()) << '"' << name << '"';
    for (const char* name : {"7", "castle", "Castle_2", "spring-03"}) EXPECT_FALSE(SaveNameProblem(name)) << name;

    Content content(2);
    EditorLevel level;
    level.SpawnNewLayer();
    // Three tiles make the level itself valid, so that the refusal below comes from the name and
    // not from the tile count.
    for (int i = 0; i < 3; ++i) level.layers[0].SetCell({i, 0}, true);
    // Save has to check the name by itself, since a caller may not have asked SaveNameProblem
    // first.
    const LevelSaveResult r = LevelFiles(content.dir.path()).Save("../../escape", level.ToLevelInfo());
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(fs::exists(content.dir / "Assets/_Kestrune/escape"));
}

TEST(LevelFilesTest, SaveReplaceAddAndNameKeepTheRecordAndReachTheCatalogue) {
    Content content(3);
    LevelFiles files(content.dir.path());
    EditorLevel level;
    level.alternateType = AlternateType::Vertical;
    level.displayIn3D = true;
    level.SpawnNewLayer();
    // The second layer stays empty on purpose. It gives the bad copy a place for its extra tile,
    // and it must survive the trip through the files further down.
    level.SpawnNewLayer();
    for (int i = 0; i < 6; ++i) level.layers[0].SetCell({i, 2}, true);

    // Not a multiple of 3: refused, nothing written.
    EditorLevel bad = level;
    // Six tiles plus this one make seven, which is not divisible by 3.
    bad.layers[1].SetCell({0, 0}, true);
    LevelSaveResult r = files.AddNew(bad.ToLevelInfo());
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("divisible by 3"), std::string::npos);
    // The count is read again after the refusal: still three, so no picture or record of a fourth
    // level was left behind.
    EXPECT_EQ(files.NumberedLevelCount(), 3);

    // Add: level 4, the chapter's range grows.
    r = files.AddNew(level.ToLevelInfo());
    ASSERT_TRUE(r.ok()) << r.error;
    // The new level takes the number after the highest, here 3 + 1. The range end and the
    // chapter's endLevel must both move to 4, or the catalogue would contradict itself.
    EXPECT_EQ(r.number, 4);
    EXPECT_TRUE(r.addedToCatalogue);
    EXPECT_EQ(content.Catalogue()["chapterInfos"][0]["levelInfos"][0]["to"], 4);
    EXPECT_EQ(content.Catalogue()["chapterInfos"][0]["endLevel"], 4);
    auto loaded = files.Load("4");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.level->alternateType, AlternateType::Vertical);
    EXPECT_TRUE(loaded.level->displayIn3D);
    EXPECT_EQ(loaded.level->tileCount, 6);
    // Loads the saved level back into an editor. The layers must be equal including the empty
    // upper one, so the layer count is kept and not derived from the tiles.
    EditorLevel back;
    back.LoadLevelInfo(*loaded.level, SymmetryType::None);
    EXPECT_EQ(back.layers, level.layers);

    // Replace level 2: no catalogue change, its design values stay.
    {
        // Gives level 2 design values of its own, set in the record and not by the editor level.
        // Replace must take the tiles from the editor but keep these two values from the record on
        // disk.
        auto two = files.Load("2");
        ASSERT_TRUE(two.ok());
        two.level->usedTileTypeCount = 4;
        two.level->unknownTileCount = 2;
        ASSERT_TRUE(two.level->SaveAsset(content.dir / LevelFiles::RecordPath("2")));
    }
    r = files.Save("2", level.ToLevelInfo(), SaveMode::Replace);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.addedToCatalogue);
    EXPECT_EQ(content.TilesOf(2), 6);
    EXPECT_EQ(files.Load("2").level->usedTileTypeCount, 4);
    EXPECT_EQ(files.Load("2").level->unknownTileCount, 2);

    // A gap in the numbers is refused.
    EXPECT_FALSE(files.Save("9", level.ToLevelInfo()).ok());

    // A name: its record joins the last chapter once.
    r = files.Save("castle", level.ToLevelInfo());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.addedToCatalogue);
    // The second save finds the record's path in the catalogue already and must not list it again.
    EXPECT_FALSE(files.Save("castle", level.ToLevelInfo(), SaveMode::Replace).addedToCatalogue);
    const auto refs = content.Catalogue()["chapterInfos"][0]["levelInfos"];
    // Two entries of different kinds: the range object for the numbered levels and, after it, the
    // record path of the named level as a plain string.
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[1], LevelFiles::RecordPath("castle"));
}

TEST(LevelFilesTest, ANameIsALevelNumberOnlyWhenWrittenAsOne) {
    struct Case {
        const char* name;
        std::optional<int> number;
    };
    // A number is digits without a leading zero, starting from 1. So "007" and "07" are names,
    // which keeps them from meaning the same level as "7". The last row does not fit in a 32-bit
    // int and must yield no number instead of a wrapped one.
    const Case cases[] = {{"7", 7},
                          {"300", 300},
                          {"007", std::nullopt},
                          {"07", std::nullopt},
                          {"0", std::nullopt},
                          {"-7", std::nullopt},
                          {"7a", std::nullopt},
                          {"castle", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(LevelNumberOf(c.name), c.number) << c.name;
}

TEST(LevelFilesTest, SaveNeverWritesOverALevelOnlyReplaceDoes) {
    Content content(3);
    LevelFiles files(content.dir.path());
    EditorLevel level;
    level.SpawnNewLayer();
    for (int i = 0; i < 6; ++i) level.layers[0].SetCell({i, 1}, true);
    // The picture's bytes are kept so that a later comparison catches even a rewrite that would
    // leave the same tile count.
    const auto oldImage = test::ReadFile(content.dir / LevelFiles::ImagePath("3"));
    // "003" is a name of its own, never level 3.
    LevelSaveResult r = files.Save("003", level.ToLevelInfo());
    ASSERT_TRUE(r.ok()) << r.error;
    // Number 0 marks a level saved under a name; numbered levels start at 1.
    EXPECT_EQ(r.number, 0);
    EXPECT_TRUE(fs::exists(content.dir / LevelFiles::ImagePath("003")));
    EXPECT_TRUE(fs::exists(content.dir / LevelFiles::RecordPath("003")));
    EXPECT_EQ(test::ReadFile(content.dir / LevelFiles::ImagePath("3")), oldImage);
    // Level 3 was built with 3 * 3 = 9 tiles and the editor's level has 6, so a count of 6 here
    // would mean it had been overwritten.
    EXPECT_EQ(content.TilesOf(3), 9);
    struct Case {
        const char* name;
        const char* says;
    };
    const Case refused[] = {
        {"3", "Level 3 is there already: Load it and press Replace"},
        {"003", "A level named \"003\" is there already"},
    };
    for (const Case& c : refused) {
        // Without a mode given, Save creates new levels and refuses a name in use, for numbers and
        // names alike.
        r = files.Save(c.name, level.ToLevelInfo());
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
    // A record alone (its picture lost) is a level too.
    fs::remove(content.dir / LevelFiles::ImagePath("003"));
    // With the picture removed, the record alone must still block the name; a check of the picture
    // file only would let this save overwrite the record.
    EXPECT_FALSE(files.Save("003", level.ToLevelInfo()).ok());
    EXPECT_EQ(content.TilesOf(3), 9);
    // Replace writes over.
    r = files.Save("3", level.ToLevelInfo(), SaveMode::Replace);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(content.TilesOf(3), 6);
}

TEST(LevelOrderTest, ReorderRenamesEveryLevelAndKeepsOtherFiles) {
    Content content(4);
    // The entry at place i is the old number of the level that becomes number i + 1. With {3, 1,
    // 4, 2}, new level 1 is old level 3 with 9 tiles, new 2 is old 1 with 3, new 3 is old 4 with
    // 12 and new 4 is old 2 with 6.
    const ReorderResult r = ApplyLevelOrder(content.Levels(), {3, 1, 4, 2});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(content.TilesOf(1), 9);
    EXPECT_EQ(content.TilesOf(2), 3);
    EXPECT_EQ(content.TilesOf(3), 12);
    EXPECT_EQ(content.TilesOf(4), 6);
    EXPECT_TRUE(fs::exists(content.Levels() / "Images/notes.txt"));
    auto rec = LevelInfo::LoadFromAsset(content.dir.path(), LevelFiles::RecordPath("1"));
    // Moving the files is not enough: the record holds its own number and picture path, and both
    // must be rewritten to match the new place.
    EXPECT_EQ(rec.level->index, 1);
    EXPECT_EQ(rec.level->levelImagePath, LevelFiles::ImagePath("1"));
    for (const char* left : {"Images.reorder-new", "Images.reorder-old", "Infos.reorder-new", "Infos.reorder-old"})
        EXPECT_FALSE(fs::exists(content.Levels() / left)) << left;
}

TEST(LevelOrderTest, ARenameFailingHalfWayLeavesTheOldOrder) {
    // The swap takes four renames, two for Images and two for Infos, and each is made to fail in
    // turn.
    for (int failAt = 0; failAt < 4; ++failAt) {
        Content content(3);
        int calls = 0;
        auto rename = [&](const fs::path& a, const fs::path& b, std::error_code& ec) {
            // The failing call reports an error and moves nothing. The counter has gone past
            // failAt by then, so the later renames, among them those that put the folders back,
            // work as usual.
            if (calls++ == failAt) {
                ec = std::make_error_code(std::errc::io_error);
                return;
            }
            fs::rename(a, b, ec);
        };
        // The second hook, called after each step, is left empty here and must be optional.
        const ReorderResult r = ApplyLevelOrder(content.Levels(), {2, 3, 1}, {rename, {}});
        EXPECT_FALSE(r.ok()) << "failing rename " << failAt;
        // Level k must still have its 3 * k tiles, whichever rename failed: a failure at the third
        // one, for instance, comes after Images was swapped, so that swap has to be taken back.
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(content.TilesOf(k), 3 * k) << "failing rename " << failAt;
        for (const char* left : {"Images.reorder-new", "Images.reorder-old", "Infos.reorder-new", "Infos.reorder-old",
                                 LevelOrderJournal::kFileName})
            EXPECT_FALSE(fs::exists(content.Levels() / left)) << left << " after failing rename " << failAt;
    }
}

// The levels now numbered 1..n, each told by its image's tile count and its record's
// design value (each level's own), and whether every number has both; files a reorder leaves
// only while it runs are listed too.
struct OnDisk {
    std::vector<int> imageTiles, recordMarks;
    std::vector<std::string> leftovers;
};
// Reads the picture and the record of a number separately, so a picture of one level beside the
// record of another shows as two lists that disagree. A file that cannot be read gives -1 in its
// list.
OnDisk Look(const Content& content, int n) {
    OnDisk d;
    for (int k = 1; k <= n; ++k) {
        const engine::Picture::LoadResult img =
            engine::Picture::LoadPng(content.dir / LevelFiles::ImagePath(std::to_string(k)));
        // The count is worked out from the picture alone: MakeMatrixs fills tileCount from the
        // image set here, with no record involved.
        LevelInfo level;
        level.levelImage = img.ok() ? img.picture : engine::Picture{};
        level.MakeMatrixs();
        d.imageTiles.push_back(img.ok() ? level.tileCount : -1);
        const auto record = LevelInfo::LoadFromAsset(content.dir.path(), LevelFiles::RecordPath(std::to_string(k)));
        d.recordMarks.push_back(record.ok() ? record.level->unknownTileCount : -1);
    }
    // Staging folders, set-aside folders and the journal must be gone once a reorder is finished
    // or undone, so whichever is still there is listed by name.
    for (const char* left : {"Images.reorder-new", "Images.reorder-old", "Infos.reorder-new", "Infos.reorder-old",
                             LevelOrderJournal::kFileName})
        if (fs::exists(content.Levels() / left)) d.leftovers.push_back(left);
    return d;
}

// Runs `work` in a child process that is killed (SIGKILL, no clean-up of any kind) right after
// its step `killAt` (0: runs to its end); returns the steps the child reported.
std::vector<std::string> KilledAfter(size_t killAt, const std::function<void(const ReorderHooks&)>& work) {
    // The pipe carries the step names out of the child. What was written before the kill stays
    // readable for the parent, so the last step reached is known even though the child had no
    // chance to tidy up.
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        size_t step = 0;
        ReorderHooks hooks;
        // Writes the name first and kills afterwards, so the step killed at is among those
        // reported. Counting starts at 1, which is why killAt 0 matches no step and lets the work
        // run to its end.
        hooks.afterStep = [&](const std::string& name) {
            const std::string line = name + "\n";
            (void)!::write(pipe[1], line.data(), line.size());
            if (++step == killAt) ::raise(SIGKILL);
        };
        // If the work ends before the kill, the child leaves through _exit, so that the
        // destructors and exit handlers it inherited from the parent's test run are not run a
        // second time.
        work(hooks);
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[256];
    // Reads until the child's end of the pipe closes, which needs the parent's own write end
    // closed first, or the loop would wait for ever. Reading comes before waitpid so that a child
    // with much to say cannot block on a full pipe.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::vector<std::string> steps;
    std::stringstream lines(said);
    for (std::string line; std::getline(lines, line);) steps.push_back(line);
    // The child must have died by a signal exactly when it got as far as killAt. Two steps
    // reported with killAt 3 means a normal end; three reported means a kill.
    EXPECT_EQ(killAt > 0 && steps.size() >= killAt, WIFSIGNALED(status)) << "kill after step " << killAt;
    return steps;
}

// The result is dropped because it exists only in the child's memory; the parent judges by the
// reported steps and the files on disk.
std::vector<std::string> ReorderKilledAfter(const Content& content, const std::vector<int>& order, size_t killAt) {
    return KilledAfter(killAt,
                       [&](const ReorderHooks& hooks) { (void)ApplyLevelOrder(content.Levels(), order, hooks); });
}

TEST(LevelOrderTest, AReorderKilledAtAnyStepIsFinishedOrUndoneByTheNextReader) {
    // Level k: 3k tiles in its image, unknownTileCount k in its record, so a record and an image
    // of different levels under one number show.
    const Content model(3);
    for (int k = 1; k <= 3; ++k) {
        auto r = LevelInfo::LoadFromAsset(model.dir.path(), LevelFiles::RecordPath(std::to_string(k)));
        r.level->unknownTileCount = k;
        EXPECT_TRUE(r.level->SaveAsset(model.dir / LevelFiles::RecordPath(std::to_string(k))));
    }
    // Each row starts from a plain copy of the model (written once, synced once).
    auto make = [&model] {
        // The target already has a notes.txt of its own, so the copy must be allowed to overwrite.
        // Its catalogue lists no levels, which does no harm, as the game's reader below is given
        // its catalogue as text.
        auto content = std::make_unique<Content>(0);
        fs::copy(model.Levels(), content->Levels(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return content;
    };
    const std::vector<int> order{2, 3, 1};
    // With {2, 3, 1}, new level 1 is old level 2: 6 tiles and mark 2. Tiles and marks move
    // together, so in a sound state each tile count is three times its mark.
    const OnDisk before{{3, 6, 9}, {1, 2, 3}, {}}, after{{6, 9, 3}, {2, 3, 1}, {}};
    std::vector<std::string> steps;
    {
        const auto content = make();
        // A run without a kill gives the list of steps, which sets how many rows the loops below
        // have.
        steps = ReorderKilledAfter(*content, order, 0);
        const OnDisk done = Look(*content, 3);
        EXPECT_EQ(done.imageTiles, after.imageTiles);
        EXPECT_EQ(done.recordMarks, after.recordMarks);
    }
    // Every step a reorder takes, in order; the rows below kill after each of them.
    const std::vector<std::string> expectedSteps{"the journal says staging",
                                                 "staged the level images",
                                                 "staged the level records",
                                                 "the journal says swapping",
                                                 "renamed Images to Images.reorder-old",
                                                 "renamed Images.reorder-new to Images",
                                                 "renamed Infos to Infos.reorder-old",
                                                 "renamed Infos.reorder-new to Infos",
                                                 "removed Images.reorder-old",
                                                 "removed Infos.reorder-old",
                                                 "removed the journal"};
    // An assertion that ends the test, since the rows below rely on the positions in this list,
    // such as step 4 being the journal's change to swapping.
    ASSERT_EQ(steps, expectedSteps);
    // The next reader: the reorder command, the order tool (before it shows the levels) and
    // the game's catalogue loader.
    enum class Reader { Command, OrderTool, Game };
    for (size_t killAt = 1; killAt <= steps.size(); ++killAt)
        for (const Reader reader : {Reader::Command, Reader::OrderTool, Reader::Game}) {
            const auto content = make();
            const std::string row =
                "killed after \"" + steps[killAt - 1] + "\", read by " + std::to_string(static_cast<int>(reader));
            EXPECT_EQ(ReorderKilledAfter(*content, order, killAt).size(), killAt) << row;
            // Once the journal says "swapping", the new order wins.
            const OnDisk& expected = killAt >= 4 ? after : before;
            std::string said;
            if (reader == Reader::Command) {
                // The order given leaves each level where it is, so the expected state holds in
                // the last row too, where nothing needs recovering and the command really runs.
                const ReorderResult r = ApplyLevelOrder(content->Levels(), {1, 2, 3});
                said = r.error;
                // Nothing was left to do after the journal went; otherwise the order given waits.
                EXPECT_EQ(r.ok(), killAt == steps.size()) << row << ": " << r.error;
            } else if (reader == Reader::OrderTool) {
                const ReorderResult r = RecoverLevelOrder(content->Levels());
                EXPECT_TRUE(r.ok()) << row << ": " << r.error;
                said = r.recovered;
            } else {
                GameInformation info;
                // Captures the log because the game reports a recovery as a warning there, not in
                // the loader's result.
                engine::ScopedLogCapture log;
                const CatalogueLoader::Result r = CatalogueLoader::LoadText(
                    R"({"allLanguageCodes": ["en"], "helpItemInfos": [], "tutorialMapInfos": [],
                        "chapterInfos": [{"chapterID": 0, "chapterNameTerm": "c", "chapterDescriptionTerm": "d",
                                          "levelInfos": [{"from": 1, "to": 3}], "startLevel": 1, "endLevel": 3}],
                        "comboInfo": {"comboScores": [10], "comboTimes": [2.0]}})",
                    content->dir.path(), info);
                EXPECT_TRUE(r.ok()) << row << ": " << r.error;
                // A reorder that was recovered must not also appear among the catalogue's
                // problems; the levels are whole by the time they are read.
                for (const std::string& p : r.problems) EXPECT_EQ(p.find("reorder"), std::string::npos) << row << p;
                ASSERT_EQ(info.chapterInfos.size(), 1u) << row;
                // The game must already see the recovered order in this same load, so the recovery
                // has to come before the levels are read.
                for (int k = 1; k <= 3; ++k)
                    EXPECT_EQ(info.chapterInfos[0].levelInfos[static_cast<size_t>(k - 1)]->tileCount,
                              expected.imageTiles[static_cast<size_t>(k - 1)])
                        << row;
                said = log.sink().Contains("level reorder was", engine::LogLevel::Warning) ? "told" : "";
            }
            // After the last step the journal is gone and there is nothing to recover, hence
            // nothing to report. In the earlier rows a silent recovery would be a failure.
            if (killAt < steps.size()) {
                EXPECT_FALSE(said.empty()) << row << ": the recovery is not reported";
            }
            const OnDisk now = Look(*content, 3);
            EXPECT_EQ(now.imageTiles, expected.imageTiles) << row;
            EXPECT_EQ(now.recordMarks, expected.recordMarks) << row;
            EXPECT_EQ(now.leftovers, std::vector<std::string>{}) << row;
            EXPECT_TRUE(fs::exists(content->Levels() / "Images/notes.txt")) << row;
        }
    // The recovery itself killed at each of its steps: the reader after it still finds the
    // reorder finished (or undone) whole. Cut after the last step of staging and after the
    // journal's "swapping", the recoveries pass through every state the other rows start from.
    for (const size_t killAt : {3ul, 4ul})
        for (size_t recoveryKilledAt = 1;; ++recoveryKilledAt) {
            const auto content = make();
            (void)ReorderKilledAfter(*content, order, killAt);
            // Runs the recovery in a child as well and kills it after the given step, which leaves
            // a state interrupted twice: once in the reorder and once in the recovery.
            const size_t recoverySteps = KilledAfter(recoveryKilledAt, [&](const ReorderHooks& hooks) {
                                             (void)LevelOrderJournal::Recover(content->Levels(), {}, hooks.afterStep);
                                         }).size();
            // The loop has no bound of its own. Once fewer steps are reported than asked for, the
            // recovery has run to its end, and each of its steps has had its turn.
            if (recoverySteps < recoveryKilledAt) break;  // it ended before that step
            const std::string row = "killed after \"" + steps[killAt - 1] + "\", recovery killed after its step " +
                                    std::to_string(recoveryKilledAt);
            // A third process, so to speak, picks up what the second left. If that one was killed
            // after its last step, there may be nothing left to do, and this too must count as
            // success.
            EXPECT_TRUE(RecoverLevelOrder(content->Levels()).ok()) << row;
            const OnDisk now = Look(*content, 3);
            const OnDisk& expected = killAt >= 4 ? after : before;
            EXPECT_EQ(now.imageTiles, expected.imageTiles) << row;
            EXPECT_EQ(now.recordMarks, expected.recordMarks) << row;
            EXPECT_EQ(now.leftovers, std::vector<std::string>{}) << row;
        }
}

TEST(LevelOrderTest, AJournalThatCannotBeFollowedIsReportedAndNothingMoves) {
    struct Case {
        const char* journal;
        std::vector<const char*> removed;  // folders gone besides what the journal's step explains
        const char* says;
    };
    // The first two journals cannot be understood at all. The other two can, but the folders do
    // not fit them: when swapping, Images must exist either under its own name or as the staged
    // copy, and when staging, the original Infos must still be in place.
    const Case cases[] = {
        {"{\"step\": \"sideways\"}", {}, "not a journal of ours"},
        {"not json", {}, "not a journal of ours"},
        {"{\"step\": \"swapping\"}", {"Images"}, "Images is missing, Images.reorder-new is missing"},
        {"{\"step\": \"staging\"}", {"Infos"}, "cannot undo the reorder: Infos is missing"},
    };
    for (const Case& c : cases) {
        Content content(3);
        std::ofstream(content.Levels() / LevelOrderJournal::kFileName) << c.journal;
        // The folder is moved out of the levels folder. No case removes more than one, so a single
        // target name is enough.
        for (const char* folder : c.removed) fs::rename(content.Levels() / folder, content.dir / "aside");
        const ReorderResult r = ApplyLevelOrder(content.Levels(), {3, 2, 1});
        EXPECT_FALSE(r.ok()) << c.journal;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // The journal must stay, as it is the only sign that the folders may be half-way; without
        // it the next reorder would start from them as if they were whole.
        EXPECT_TRUE(fs::exists(content.Levels() / LevelOrderJournal::kFileName)) << c.journal;
        // The level can be read back only where no folder was taken away.
        if (c.removed.empty()) {
            EXPECT_EQ(content.TilesOf(1), 3) << c.journal;
        }
    }
    // A reorder holding the levels' lock (another process) is waited for by nobody: said and left.
    Content content(3);
    // The lock lasts as long as this object, so it has to stay in scope until the reorder below
    // has been refused.
    const engine::FileLock running = engine::FileLock::TryLock(content.Levels());
    ASSERT_TRUE(running.held());
    const ReorderResult r = ApplyLevelOrder(content.Levels(), {3, 2, 1});
    EXPECT_NE(r.error.find("another level reorder is running"), std::string::npos) << r.error;
    EXPECT_EQ(content.TilesOf(1), 3);
}

TEST(LevelOrderTest, MissingRecordsAndBadOrdersAreReportedBeforeAnythingMoves) {
    Content content(3);
    // One record is removed while its picture stays, so the levels still look complete when
    // counted by pictures.
    fs::remove(content.Levels() / "Infos/LevelInfo2.asset");
    ReorderResult r = ApplyLevelOrder(content.Levels(), {3, 2, 1});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("record of level 2 is missing"), std::string::npos) << r.error;
    EXPECT_EQ(content.TilesOf(1), 3);

    Content ok(3);
    // An order must name each of 1 to 3 exactly once. These fail by being too short, by repeating
    // 1, by naming 4, which does not exist, and by counting from 0.
    for (const std::vector<int>& order : {std::vector<int>{1, 2}, {1, 1, 2}, {1, 2, 4}, {0, 1, 2}}) {
        EXPECT_FALSE(ApplyLevelOrder(ok.Levels(), order).ok());
    }
    // One set of files serves all four refused orders, so this also shows that none of them moved
    // level 3.
    EXPECT_EQ(ok.TilesOf(3), 9);

    std::vector<int> parsed;
    // Spaces around a number are accepted, but an empty place between two commas is not, nor is
    // anything that is no number. The error text is optional, so a null pointer may be passed for
    // it.
    EXPECT_TRUE(ParseOrder("3, 1,2", parsed, nullptr));
    EXPECT_EQ(parsed, (std::vector<int>{3, 1, 2}));
    EXPECT_FALSE(ParseOrder("3,,1", parsed, nullptr));
    EXPECT_FALSE(ParseOrder("a", parsed, nullptr));
}

}  // namespace
}  // namespace kestrune::editor

namespace kestrune::editor {
namespace {

TEST(DesignerToolsSetting, OffUnlessTheProductSettingsSayOn) {
    GameInformation info;
    // Off before any settings are read, so a product without the key does not show the tools.
    EXPECT_FALSE(info.designerTools);
    ASSERT_TRUE(CatalogueLoader::ApplyConfig(R"({"designerTools": true})", "config.json", info).error.empty());
    EXPECT_TRUE(info.designerTools);
    // Settings that leave the key out switch the tools off again; the value from the earlier call
    // does not linger.
    ASSERT_TRUE(CatalogueLoader::ApplyConfig(R"({"links": {}})", "config.json", info).error.empty());
    EXPECT_FALSE(info.designerTools);
    // A wrong type is an error and changes nothing.
    info.designerTools = true;
    // The value is set to true beforehand so that both wrong outcomes would show: falling back to
    // the default would give false, and only an untouched value stays true.
    EXPECT_FALSE(CatalogueLoader::ApplyConfig(R"({"designerTools": "yes"})", "config.json", info).error.empty());
    EXPECT_TRUE(info.designerTools);
}

}  // namespace
}  // namespace kestrune::editor
