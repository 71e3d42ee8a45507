// The generator's bounds and seeds, the top view, level files (save names, save, add, catalogue)
// and the level order on disk, including a rename that fails half-way.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/CatalogueLoader.h"
#include "content/GameInformation.h"
#include "engine/core/Random.h"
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

// Exercises level generation, the flattened top view, level files and level order by calling the
// real functions and checking their results. The generator tests seed the shared random source
// before they generate, so a run can be repeated. The disk tests build a Content, a temporary
// folder tree where level k holds 3 * k tiles, change it through LevelFiles or ApplyLevelOrder,
// and read the records back: the tile count tells which level now sits under which number. Within
// one test the steps build on each other, so their order matters.
bool Symmetric(const LayerMatrix& g, SymmetryType mode) {
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.columns(); ++c) {
            // In a grid of 9 rows, row 0 pairs with row 8 and row 4 with itself, so a middle row
            // or column matches its own mirror.
            const int r2 = g.rows() - 1 - r, c2 = g.columns() - 1 - c;
            // Four has to pass this test and the next one, while None passes both without a
            // comparison.
            if ((mode == SymmetryType::TwoHorizontal || mode == SymmetryType::Four) && g(r, c) != g(r2, c))
                return false;
            if ((mode == SymmetryType::TwoVertical || mode == SymmetryType::Four) && g(r, c) != g(r, c2)) return false;
        }
    return true;
}

TEST(LevelGeneratorTest, LayerCountsSizesAndEmptyResult) {
    engine::Random::Seed(1);
    LevelGeneratorSettings s;
    // The upper bound is exclusive, yet an equal pair is accepted here and has to give no layers
    // at all.
    s.minLayerCount = s.maxLayerCount = 0;
    EXPECT_TRUE(GenerateLevelGrids(s, SymmetryType::None).empty());

    // With an exclusive maximum the range 3 to 4 holds only 3, which is why the exact count can be
    // asserted on every run.
    s.minLayerCount = 3;
    s.maxLayerCount = 4;
    for (int run = 0; run < 20; ++run) {
        const auto grids = GenerateLevelGrids(s, SymmetryType::None);
        ASSERT_EQ(grids.size(), 3u);
        EXPECT_EQ(grids[0].size(), (engine::Vec2Int{9, 9}));
        // Layers alternate in size: the odd one in between is one cell smaller each way, so its
        // tiles lie across the joints of the layer below.
        EXPECT_EQ(grids[1].size(), (engine::Vec2Int{8, 8}));
        EXPECT_EQ(grids[2].size(), (engine::Vec2Int{9, 9}));
        const int bottom = grids[0].TileCount();
        // The settings keep their default bottom range here, so this also pins those defaults: at
        // least 20 tiles and fewer than 64.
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
        // The most cells one pick can fill under this mode. A pick on a mirror axis fills fewer,
        // because some of its mirror cells coincide.
        const int k = PickDivisor(mode);
        for (int run = 0; run < 20; ++run) {
            const auto grids = GenerateLevelGrids(s, mode);
            for (const LayerMatrix& g : grids) EXPECT_TRUE(Symmetric(g, mode)) << SymmetryTypeName(mode);
            // n picks of up to k cells each: between n and k * n tiles.
            const int bottom = grids[0].TileCount();
            // The bounds count picks, not tiles. If k is 4, there are at least 20 / 4 = 5 picks,
            // and 5 tiles is the least they can leave.
            EXPECT_GE(bottom, 20 / k) << SymmetryTypeName(mode);
            // The pick limit is exclusive too, hence the minus one: if k is 4, at most 64 / 4 - 1
            // = 15 picks give at most 60 tiles.
            EXPECT_LE(bottom, k * (64 / k - 1)) << SymmetryTypeName(mode);
        }
    }
}

// The bottom range 12 to 13 allows only 12 tiles, and each layer above loses at least 12, so the
// count reaches zero or would go below it. It must stop at zero.
TEST(LevelGeneratorTest, ADecreaseAsLargeAsTheBottomLeavesUpperLayersEmpty) {
    engine::Random::Seed(3);
    LevelGeneratorSettings s;
    s.minLayerCount = 5;
    s.maxLayerCount = 6;
    s.minBottomLayerTileCount = 12;
    s.maxBottomLayerTileCount = 13;
    s.minTileCountDecrementEachLayer = 12;
    s.maxTileCountDecrementEachLayer = 20;
    const auto grids = GenerateLevelGrids(s, SymmetryType::None);
    // Layers without tiles stay in the list; dropping them would change the layer count that was
    // asked for.
    ASSERT_EQ(grids.size(), 5u);
    EXPECT_EQ(grids[0].TileCount(), 12);
    for (size_t i = 1; i < grids.size(); ++i) EXPECT_EQ(grids[i].TileCount(), 0);
}

TEST(LevelGeneratorTest, SameSeedSameLevelAndAFullFootprintStopsPicking) {
    LevelGeneratorSettings s;
    engine::Random::Seed(42);
    const auto a = GenerateLevelGrids(s, SymmetryType::Four);
    // Seeding again right before the second call matters, since the first call has already used up
    // numbers from the shared source.
    engine::Random::Seed(42);
    EXPECT_EQ(GenerateLevelGrids(s, SymmetryType::Four), a);

    // More picks than a 3 x 3 footprint holds: the footprint fills and generation ends.
    s.footprint = {3, 3};
    // Exactly one layer, and below exactly 40 picks, because both maxima are exclusive.
    s.minLayerCount = 1;
    s.maxLayerCount = 2;
    s.minBottomLayerTileCount = 40;
    s.maxBottomLayerTileCount = 41;
    const auto grids = GenerateLevelGrids(s, SymmetryType::None);
    // Only 3 * 3 = 9 cells are available for 40 picks, so picking has to end when none is left
    // instead of looking for a free cell for ever.
    EXPECT_EQ(grids[0].TileCount(), 9);
    // The footprint is centred: in a 9 x 9 layer, 3 cells leave a margin of 3 on each side, so
    // only rows and columns 3 to 5 may hold tiles.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (r < 3 || r > 5 || c < 3 || c > 5) {
                EXPECT_EQ(grids[0](r, c), 0);
            }
}

TEST(FlattenTest, TopViewColoursUncoveredBlueAndCoveredBlack) {
    const engine::Rgba8 blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    const engine::Picture one = test::LevelImage(1, test::Full(0, {9, 9}));
    const engine::Picture flatOne = FlattenLevelImage(one, AlternateType::Both);
    // Each cell is 2 x 2 pixels in the view, so 9 cells give 18. Half a cell is then a whole
    // pixel, which the offset 8 x 8 layers need.
    ASSERT_EQ(flatOne.width(), 18);
    for (const engine::Rgba8& p : flatOne.pixels()) EXPECT_EQ(p, blue);

    const engine::Picture two = test::LevelImage(2, test::Concat({test::Full(0, {9, 9}), test::Full(1, {8, 8})}));
    const engine::Picture flat = FlattenLevelImage(two, AlternateType::Both);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            // The upper 8 x 8 layer starts half a cell in and covers pixels 1 to 16. The one-pixel
            // frame that remains belongs to bottom tiles that are partly covered, hence black and
            // not blue.
            const bool frame = x == 0 || y == 0 || x == 17 || y == 17;
            EXPECT_EQ(flat.GetPixel(x, y), frame ? black : blue) << x << "," << y;
        }
}

// A content root with numbered levels 1..n (level k has k tiles on layer 0, so they can be told
// apart), their records and a catalogue.
struct Content {
    TempDir dir;
    // Writes the pictures and records first and the catalogue last, with one chapter whose single
    // range spans all n levels.
    explicit Content(int n) {
        fs::create_directories(dir / "Assets/_Kestrune/Levels/Images");
        fs::create_directories(dir / "Assets/_Kestrune/Levels/Infos");
        for (int k = 1; k <= n; ++k) {
            std::vector<test::Cell> cells;
            // Fills nine cells before moving to the next line, so level 4 has nine tiles and then
            // three. Every count is a multiple of 3, as saving demands.
            for (int i = 0; i < 3 * k; ++i) cells.push_back({0, i % 9, i / 9});
            LevelInfo level;
            level.index = k;
            level.usedTileTypeCount = 1;
            level.levelImage = test::LevelImage(1, cells);
            level.levelImagePath = LevelFiles::ImagePath(std::to_string(k));
            EXPECT_TRUE(LevelInfo::SaveLevelImagePng(level.levelImage, dir / level.levelImagePath));
            EXPECT_TRUE(level.SaveAsset(dir / LevelFiles::RecordPath(std::to_string(k))));
        }
        // Belongs to no level; the reorder test looks for it afterwards.
        std::ofstream(dir / "Assets/_Kestrune/Levels/Images/notes.txt") << "kept";
        nlohmann::ordered_json cat;
        cat["chapterInfos"] = nlohmann::ordered_json::array(
            {{{"chapterID", 0}, {"levelInfos", {{{"from", 1}, {"to", n}}}}, {"startLevel", 1}, {"endLevel", n}}});
        // The temporary stream closes at the end of the statement, so the catalogue is complete on
        // disk before a test reads it.
        std::ofstream(dir / GameInformation::cataloguePath) << cat.dump(2);
    }
    fs::path Levels() const { return dir / "Assets/_Kestrune/Levels"; }
    // The level now numbered `k`, told by its tile count.
    int TilesOf(int k) const {
        auto r = LevelInfo::LoadFromAsset(dir.path(), LevelFiles::RecordPath(std::to_string(k)));
        EXPECT_TRUE(r.ok()) << r.error;
        // No level has -1 tiles, so a failed load also fails the caller's comparison instead of
        // crashing on a missing level.
        return r.ok() ? r.level->tileCount : -1;
    }
    // Reads the file anew on each call, so a check sees what the last save wrote.
    nlohmann::json Catalogue() const {
        std::ifstream in(dir / GameInformation::cataloguePath);
        return nlohmann::json::parse(in);
    }
};

TEST(LevelFilesTest, SaveNamesThatLeaveTheLevelsFolderAreRefused) {
    // Covers the empty name, both kinds of slash, leading and doubled dots, white space, a line
    // break and excessive length.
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
    // Three tiles make the level itself valid, so the count cannot be the reason for the refusal
    // below.
    for (int i = 0; i < 3; ++i) level.layers[0].SetCell({i, 0}, true);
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
    level.SpawnNewLayer();
    for (int i = 0; i < 6; ++i) level.layers[0].SetCell({i, 2}, true);

    // Not a multiple of 3: refused, nothing written.
    EditorLevel bad = level;
    // A seventh tile: 7 is one more than a multiple of 3.
    bad.layers[1].SetCell({0, 0}, true);
    LevelSaveResult r = files.AddNew(bad.ToLevelInfo());
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("divisible by 3"), std::string::npos);
    EXPECT_EQ(files.NumberedLevelCount(), 3);

    // Add: level 4, the chapter's range grows.
    r = files.AddNew(level.ToLevelInfo());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.number, 4);
    EXPECT_TRUE(r.addedToCatalogue);
    EXPECT_EQ(content.Catalogue()["chapterInfos"][0]["levelInfos"][0]["to"], 4);
    EXPECT_EQ(content.Catalogue()["chapterInfos"][0]["endLevel"], 4);
    auto loaded = files.Load("4");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.level->alternateType, AlternateType::Vertical);
    EXPECT_TRUE(loaded.level->displayIn3D);
    EXPECT_EQ(loaded.level->tileCount, 6);
    EditorLevel back;
    back.LoadLevelInfo(*loaded.level, SymmetryType::None);
    // Whole layer lists are compared, so the second layer has to survive the round trip although
    // it is empty.
    EXPECT_EQ(back.layers, level.layers);

    // Replace level 2: no catalogue change, its design values stay.
    {
        auto two = files.Load("2");
        ASSERT_TRUE(two.ok());
        // Content writes 1 here, so finding 4 after the save shows that the value came from the
        // record being replaced.
        two.level->usedTileTypeCount = 4;
        two.level->unknownTileCount = 2;
        ASSERT_TRUE(two.level->SaveAsset(content.dir / LevelFiles::RecordPath("2")));
    }
    r = files.Save("2", level.ToLevelInfo());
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
    // The second save overwrites the level but must not list its record again.
    EXPECT_FALSE(files.Save("castle", level.ToLevelInfo()).addedToCatalogue);
    const auto refs = content.Catalogue()["chapterInfos"][0]["levelInfos"];
    // One entry is the numeric range from before, the other the path of the named record.
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[1], LevelFiles::RecordPath("castle"));
}

TEST(LevelOrderTest, ReorderRenamesEveryLevelAndKeepsOtherFiles) {
    Content content(4);
    // Each entry is the old number of the level that takes that place: the first is 3, so level 1
    // now has the 9 tiles of old level 3.
    const ReorderResult r = ApplyLevelOrder(content.Levels(), {3, 1, 4, 2});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(content.TilesOf(1), 9);
    EXPECT_EQ(content.TilesOf(2), 3);
    EXPECT_EQ(content.TilesOf(3), 12);
    EXPECT_EQ(content.TilesOf(4), 6);
    EXPECT_TRUE(fs::exists(content.Levels() / "Images/notes.txt"));
    auto rec = LevelInfo::LoadFromAsset(content.dir.path(), LevelFiles::RecordPath("1"));
    // Renaming files is not enough: the number and picture path inside the record have to follow,
    // or level 1 would still point at picture 3.
    EXPECT_EQ(rec.level->index, 1);
    EXPECT_EQ(rec.level->levelImagePath, LevelFiles::ImagePath("1"));
    for (const char* left : {"Images.reorder-new", "Images.reorder-old", "Infos.reorder-new", "Infos.reorder-old"})
        EXPECT_FALSE(fs::exists(content.Levels() / left)) << left;
}

TEST(LevelOrderTest, ARenameFailingHalfWayLeavesTheOldOrder) {
    // Fails each of the first four renames in turn, on fresh content, so that one round cannot
    // hide damage from another.
    for (int failAt = 0; failAt < 4; ++failAt) {
        Content content(3);
        int calls = 0;
        auto rename = [&](const fs::path& a, const fs::path& b, std::error_code& ec) {
            // Only this one call fails. Later ones work again, so renames that put folders back
            // can succeed.
            if (calls++ == failAt) {
                ec = std::make_error_code(std::errc::io_error);
                return;
            }
            fs::rename(a, b, ec);
        };
        const ReorderResult r = ApplyLevelOrder(content.Levels(), {2, 3, 1}, rename);
        EXPECT_FALSE(r.ok()) << "failing rename " << failAt;
        // Counts of 3, 6 and 9 mean the old order; the requested one would give 6, 9 and 3.
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(content.TilesOf(k), 3 * k) << "failing rename " << failAt;
        for (const char* left : {"Images.reorder-new", "Images.reorder-old", "Infos.reorder-new", "Infos.reorder-old"})
            EXPECT_FALSE(fs::exists(content.Levels() / left)) << left << " after failing rename " << failAt;
    }
}

TEST(LevelOrderTest, MissingRecordsAndBadOrdersAreReportedBeforeAnythingMoves) {
    Content content(3);
    // Only the record goes; the picture of level 2 stays.
    fs::remove(content.Levels() / "Infos/LevelInfo2.asset");
    ReorderResult r = ApplyLevelOrder(content.Levels(), {3, 2, 1});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("record of level 2 is missing"), std::string::npos) << r.error;
    // Applying the order would have put the 9 tiles of level 3 here.
    EXPECT_EQ(content.TilesOf(1), 3);

    Content ok(3);
    // In turn: too short, a number twice, a number above the level count, and a zero although
    // numbering starts at 1.
    for (const std::vector<int>& order : {std::vector<int>{1, 2}, {1, 1, 2}, {1, 2, 4}, {0, 1, 2}}) {
        EXPECT_FALSE(ApplyLevelOrder(ok.Levels(), order).ok());
    }
    EXPECT_EQ(ok.TilesOf(3), 9);

    std::vector<int> parsed;
    // Blanks around numbers are allowed, while an empty item or a letter is refused below.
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
    EXPECT_FALSE(info.designerTools);
    ASSERT_TRUE(CatalogueLoader::ApplyConfig(R"({"designerTools": true})", "config.json", info).error.empty());
    EXPECT_TRUE(info.designerTools);
    // A configuration without the key turns the setting off again, so an earlier true does not
    // linger.
    ASSERT_TRUE(CatalogueLoader::ApplyConfig(R"({"links": {}})", "config.json", info).error.empty());
    EXPECT_FALSE(info.designerTools);
    // A wrong type is an error and changes nothing.
    info.designerTools = true;
    // The value was set to true beforehand because a reset to false would otherwise go unnoticed.
    EXPECT_FALSE(CatalogueLoader::ApplyConfig(R"({"designerTools": "yes"})", "config.json", info).error.empty());
    EXPECT_TRUE(info.designerTools);
}

}  // namespace
}  // namespace kestrune::editor
