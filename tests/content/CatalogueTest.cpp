// The catalogue: the shipped one must load cleanly and meet what the board and the tutorial
// rely on; fixture catalogues check the loader's errors, problems and level references.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/CatalogueLoader.h"
#include "tests/content/TestImages.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs CatalogueLoader on real and made-up catalogues and checks the two ways it reports trouble:
// an error, which fails the load, and problems, a list of texts that comes with a successful one.
// The ShippedCatalogue tests read the files under the source directory and check what the game
// needs from them. The FixtureCatalogue tests write a small catalogue with three levels into a
// temporary directory, edit a copy of its JSON and load that. In both, the loader gets a root
// directory and content paths are relative to it.
const fs::path kSourceRoot = KESTRUNE_SOURCE_DIR;

// An empty path is refused before joining, since the root joined with nothing names the root
// directory itself. A path to a missing file gives false, not an exception.
bool Exists(const std::string& contentPath) {
    return !contentPath.empty() && fs::is_regular_file(kSourceRoot / contentPath);
}

TEST(ShippedCatalogue, LoadsWithoutProblems) {
    GameInformation info;
    CatalogueLoader::Result r = CatalogueLoader::Load(kSourceRoot, info);
    ASSERT_TRUE(r.ok()) << r.error;
    // Each problem becomes a failure of its own that does not stop the test, so one run lists them
    // all.
    for (const std::string& p : r.problems) ADD_FAILURE() << p;

    ASSERT_FALSE(info.chapterInfos.empty());
    for (size_t i = 0; i < info.chapterInfos.size(); ++i) {
        const ChapterInfo& c = info.chapterInfos[i];
        // Chapter IDs count from 0 and must equal the position in the list.
        EXPECT_EQ(c.chapterID, static_cast<int>(i));
        EXPECT_FALSE(c.levelInfos.empty());
        ASSERT_GE(c.tileTypeInfos.size(), 3u);
        for (const TileTypeInfo& t : c.tileTypeInfos) {
            EXPECT_TRUE(Exists(t.sprReveal)) << t.sprReveal;
            EXPECT_TRUE(Exists(t.sprCover)) << t.sprCover;
        }
        for (const std::string& s : {c.sprUnlock, c.sprLock, c.sprCatSlotIdle, c.sprCatSlotPickedTile, c.sprDecorTheme})
            EXPECT_TRUE(Exists(s)) << s;
        for (const auto& level : c.levelInfos) {
            EXPECT_TRUE(level->loadError.empty()) << level->loadError;
            EXPECT_TRUE(level->DealLimitProblems().empty()) << level->assetPath;
            // A level cannot be dealt more tile types than its chapter lists.
            EXPECT_LE(level->usedTileTypeCount, static_cast<int>(c.tileTypeInfos.size())) << level->assetPath;
        }
    }
    // The number of shipped levels is fixed here, so adding or removing one means changing this
    // line. Level indices count from 1: position 0 holds index 1 and position 299 holds index 300.
    EXPECT_EQ(info.levelInfos.size(), 300u);
    for (size_t n = 0; n < info.levelInfos.size(); ++n) EXPECT_EQ(info.levelInfos[n]->index, static_cast<int>(n + 1));
    for (HelpItemType t : {HelpItemType::Undo, HelpItemType::Hint, HelpItemType::Shuffle})
        EXPECT_TRUE(Exists(info.GetHelpItemSprite(t))) << HelpItemTypeName(t);
    EXPECT_TRUE(Exists(info.questionReveal));
    EXPECT_TRUE(Exists(info.questionCovered));
    // Scores and times are parallel lists, so their lengths must agree.
    EXPECT_EQ(info.comboInfo.comboScores.size(), info.comboInfo.comboTimes.size());
    EXPECT_EQ(info.rewardScore, 10000);
    EXPECT_FALSE(info.allLanguageCodes.empty());
    EXPECT_FALSE(info.ituneId.empty());
    EXPECT_FALSE(info.applicationIdentifier.empty());
    EXPECT_EQ(info.fanpageLink, info.privacyPolicyLink);
    EXPECT_EQ(info.privacyPolicyLink, info.termOfServiceLink);
}

TEST(ShippedCatalogue, TutorialMapsFitTheScript) {
    GameInformation info;
    ASSERT_TRUE(CatalogueLoader::Load(kSourceRoot, info).ok());
    // Stops the test here if a map is missing, because both are accessed by position below.
    ASSERT_GE(info.tutorialMapInfos.size(), 2u);
    // Map 1: every tile pickable from the start, and each type's tiles (3 per type when the
    // types are dealt evenly) fit into the slot bar.
    LevelInfo& map1 = *info.tutorialMapInfos[0];
    EXPECT_EQ(map1.tileCount % 3, 0);
    EXPECT_EQ(map1.GetRevealTileCount(), map1.tileCount);
    // Three tiles for each type, with none left over: a map of 9 tiles would have to use 3 types.
    EXPECT_EQ(map1.tileCount / 3, map1.usedTileTypeCount);
    EXPECT_TRUE(map1.DealLimitProblems().empty());

    // Map 2: three layers, at least two tiles on layer 2 and one on layer 1; once the two top
    // tiles and the first layer-1 tile are picked (the scripted triple) a tile is still free.
    LevelInfo& map2 = *info.tutorialMapInfos[1];
    // Must hold before going on, as layers 1 and 2 are indexed directly below. Layers count from
    // 0, so the top one is 2.
    ASSERT_EQ(map2.layerCount, 3);
    const auto counts = map2.GetLayersTileCount(3);
    EXPECT_GE(counts[2], 2);
    EXPECT_GE(counts[1], 1);
    EXPECT_TRUE(map2.DealLimitProblems().empty());
    // The picks are played out by editing the loaded matrices in place, which is fine because info
    // is local to this test. Layer 2 is cleared completely.
    LayerMatrix& top = map2.layerMatrixList[2];
    for (int y = 0; y < top.rows(); ++y)
        for (int x = 0; x < top.columns(); ++x) top(y, x) = 0;
    LayerMatrix& middle = map2.layerMatrixList[1];
    bool removed = false;
    // Rows are walked from the highest y down and each row from x = 0. The removed flag ends both
    // loops, so exactly one cell, the first that holds a tile, is cleared.
    for (int y = middle.rows() - 1; y >= 0 && !removed; --y)  // board order: top row first
        for (int x = 0; x < middle.columns() && !removed; ++x)
            if (middle(y, x) == 1) {
                middle(y, x) = 0;
                removed = true;
            }
    // Counts the remaining tiles that nothing covers. Matrices are indexed (y, x), while
    // isTileCovered takes the position as {x, y}; swapping either would test the wrong cell.
    int free = 0;
    for (int l = 0; l < 3; ++l)
        for (int y = 0; y < map2.layerMatrixList[l].rows(); ++y)
            for (int x = 0; x < map2.layerMatrixList[l].columns(); ++x)
                if (map2.layerMatrixList[l](y, x) == 1 && !map2.isTileCovered({x, y}, l)) ++free;
    EXPECT_GT(free, 0);
}

// Gives each test its own directory with levels 1 to 3 and a settings file, and an info that all
// loads within the test share.
class FixtureCatalogue : public ::testing::Test {
protected:
    // Catalogue.json is deliberately absent here: Load writes it, and UnreadableCatalogue begins
    // with the case where there is none.
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) AddLevel(n);
        WriteFile(dir / "Assets/config.json",
                  R"({"store": {"ituneId": "42", "applicationIdentifier": "com.example.t"}})");
    }
    // Writes both halves of a level: the picture and the record that points to it by a path
    // relative to the root. Levels other than 2 get three tiles on layer 0. Level 2 gets six:
    // three on layer 0, one on layer 1 and two on layer 2.
    void AddLevel(int n) {
        const std::string image = "Assets/_Kestrune/Levels/Images/Level" + std::to_string(n) + "Shape.png";
        // Level 2 doubles as a second tutorial map: tiles on layers 1 and 2.
        const engine::Picture picture =
            n == 2 ? LevelImage(3, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 3, 3}, {2, 3, 3}, {2, 4, 3}})
                   : LevelImage(1, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
        // A fatal assertion only leaves this function, so after a failed save the record is not
        // written, but the caller goes on.
        ASSERT_TRUE(LevelInfo::SaveLevelImagePng(picture, dir / image));
        Json record{{"index", n},
                    {"levelImage", image},
                    {"displayIn3D", false},
                    {"alternateType", "Both"},
                    {"unknownTileCount", 0},
                    {"usedTileTypeCount", 1},
                    {"minNumberOfTileComboStayOn2Layer", 0},
                    {"minNumberOfTileComboStayOn3Layer", 0}};
        WriteFile(dir / ("Assets/_Kestrune/Levels/Infos/LevelInfo" + std::to_string(n) + ".asset"), record.dump());
    }
    // Builds a new value on each call, so a test can edit its copy without affecting the next.
    // Level 2 is named by path in the first chapter, through a range in the second and by number
    // among the tutorial maps, which covers every form of reference. The JSON library reads a
    // braced list of pairs that start with a string as an object, so a list holding one object
    // needs one more pair of braces.
    static Json Catalogue() {
        return Json{{"allLanguageCodes", {"en", "fr"}},
                    {"helpItemInfos", {{{"type", "Hint"}, {"sprite", "hint.png"}}}},
                    {"chapterInfos",
                     {{{"chapterID", 0},
                       {"chapterNameTerm", "c1"},
                       {"chapterDescriptionTerm", "d1"},
                       {"levelInfos", {1, "Assets/_Kestrune/Levels/Infos/LevelInfo2.asset"}},
                       {"startLevel", 1},
                       {"endLevel", 2},
                       {"imageStartName", 3},
                       {"imageEndName", 5}},
                      {{"chapterID", 1},
                       {"chapterNameTerm", "c2"},
                       {"chapterDescriptionTerm", "d2"},
                       {"levelInfos", {{{"from", 2}, {"to", 3}}}},
                       {"startLevel", 3},
                       {"endLevel", 4},
                       {"tileTypeInfos", {{{"id", 9}, {"sprReveal", "r.png"}, {"sprCover", "c.png"}}}}}}},
                    {"tutorialMapInfos", {1, 2}},
                    {"comboInfo", {{"comboScores", {10, 20}}, {"comboTimes", {5.0, 4.5}}}},
                    {"_3DTranslateOffset", 7.5}};
    }
    // Replaces the catalogue file and loads into the shared info, so a second call in one test
    // works on what the first left there. Level records and settings on disk stay as they are.
    CatalogueLoader::Result Load(const Json& catalogue) {
        WriteFile(dir / GameInformation::cataloguePath, catalogue.dump());
        return CatalogueLoader::Load(dir.path(), info);
    }
    TempDir dir;
    GameInformation info;
};

TEST_F(FixtureCatalogue, ReferencesDefaultsAndSharedLevels) {
    CatalogueLoader::Result r = Load(Catalogue());
    ASSERT_TRUE(r.ok()) << r.error;
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    ASSERT_EQ(info.chapterInfos.size(), 2u);
    EXPECT_EQ(info.chapterInfos[0].levelInfos.size(), 2u);
    EXPECT_EQ(info.chapterInfos[1].levelInfos.size(), 2u);
    // One record named in two lists is one level object, as one asset would be.
    EXPECT_EQ(info.chapterInfos[0].levelInfos[1], info.chapterInfos[1].levelInfos[0]);
    // Compares pointers, not contents: the tutorial list must lead to the same object as well.
    EXPECT_EQ(info.tutorialMapInfos[1], info.chapterInfos[0].levelInfos[1]);
    // Without an explicit list, every chapter level once, in order: 1, 2, 3.
    ASSERT_EQ(info.levelInfos.size(), 3u);
    // Level 2 is in both chapters but must be collected once, at its first place.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(info.levelInfos[static_cast<size_t>(n)]->index, n + 1);
    // Tile types from the picture range, or as listed.
    ASSERT_EQ(info.chapterInfos[0].tileTypeInfos.size(), 3u);
    // The range 3 to 5 includes both ends and gives three types, each with its picture number as
    // id. Position 2 is therefore type 5, whose cover is 5_Cover.png.
    EXPECT_EQ(info.chapterInfos[0].tileTypeInfos[0].id, 3);
    EXPECT_EQ(info.chapterInfos[0].tileTypeInfos[0].sprReveal, "Assets/_Kestrune/Sprites/Tile/1.CountryHome/3.png");
    EXPECT_EQ(info.chapterInfos[0].tileTypeInfos[2].sprCover,
              "Assets/_Kestrune/Sprites/Tile/1.CountryHome/5_Cover.png");
    EXPECT_EQ(info.chapterInfos[1].tileTypeInfos.size(), 1u);
    EXPECT_EQ(info.chapterInfos[1].tileTypeInfos[0].id, 9);
    // The fixture catalogue has no rewardScore, so this is the default.
    EXPECT_EQ(info.rewardScore, 10000);
    EXPECT_FLOAT_EQ(info._3DTranslateOffset, 7.5f);
    EXPECT_EQ(info.ituneId, "42");
    EXPECT_EQ(info.applicationIdentifier, "com.example.t");
    EXPECT_EQ(info.iosStoreHost, "itunes.apple.com");  // not in this config: the default stays
}

TEST_F(FixtureCatalogue, MissingLevelRecordKeepsItsPlaceAndIsReported) {
    Json c = Catalogue();
    // Level 17 has no record. Named singly, it is a reported problem and the load succeeds; a
    // range that runs past the last record is a structural error instead.
    c["chapterInfos"][0]["levelInfos"] = {1, 17, 2};
    CatalogueLoader::Result r = Load(c);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0], "Assets/_Kestrune/Levels/Infos/LevelInfo17.asset: the file does not exist");
    const auto& levels = info.chapterInfos[0].levelInfos;
    ASSERT_EQ(levels.size(), 3u);
    // The missing level is a placeholder object with its loadError set and no layers. It keeps
    // position 1, so level 2 is not shifted from position 2.
    EXPECT_FALSE(levels[1]->loadError.empty());
    EXPECT_EQ(levels[1]->layerCount, 0);
    EXPECT_EQ(levels[2]->index, 2);
}

// A catalogue as large as the shipped one has its levels read by several threads; what each
// level holds and what is reported must not depend on which thread read it.
TEST_F(FixtureCatalogue, ManyLevelsReadTogetherKeepTheirPlacesAndTheirProblemsInOrder) {
    constexpr int kLevels = 60;
    // Levels 1 to 3 already come from SetUp.
    for (int n = 4; n <= kLevels; ++n) AddLevel(n);
    // Level 17's image is not a PNG, level 31's is gone, level 44's record is missing.
    WriteFile(dir / "Assets/_Kestrune/Levels/Images/Level17Shape.png", "not a picture");
    std::filesystem::remove(dir / "Assets/_Kestrune/Levels/Images/Level31Shape.png");
    std::filesystem::remove(dir / "Assets/_Kestrune/Levels/Infos/LevelInfo44.asset");
    Json c = Catalogue();
    // The gap at 44 lies inside the range and record 60 exists, so the range itself is accepted.
    c["chapterInfos"][1]["levelInfos"] = {{{"from", 2}, {"to", kLevels}}};
    CatalogueLoader::Result r = Load(c);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.problems.size(), 3u);
    // rfind with start 0 can match only at the beginning, so a result of 0 means "starts with".
    // The reason after the last colon is left open.
    EXPECT_EQ(r.problems[0].rfind("Assets/_Kestrune/Levels/Infos/LevelInfo17.asset: level image "
                                  "\"Assets/_Kestrune/Levels/Images/Level17Shape.png\": ",
                                  0),
              0u)
        << r.problems[0];
    EXPECT_EQ(r.problems[1].rfind("Assets/_Kestrune/Levels/Infos/LevelInfo31.asset: level image "
                                  "\"Assets/_Kestrune/Levels/Images/Level31Shape.png\": ",
                                  0),
              0u)
        << r.problems[1];
    EXPECT_EQ(r.problems[2], "Assets/_Kestrune/Levels/Infos/LevelInfo44.asset: the file does not exist");
    const auto& levels = info.chapterInfos[1].levelInfos;
    // 2 to 60 is 59 levels. The whole list has 60, as the first chapter adds level 1.
    ASSERT_EQ(levels.size(), static_cast<size_t>(kLevels - 1));
    ASSERT_EQ(info.levelInfos.size(), static_cast<size_t>(kLevels));
    for (int n = 1; n <= kLevels; ++n) {
        const LevelInfo& level = *info.levelInfos[static_cast<size_t>(n - 1)];
        const bool broken = n == 17 || n == 31 || n == 44;
        EXPECT_EQ(level.loadError.empty(), !broken) << n;
        // The path is set even on levels that failed to load, so a placeholder can still be
        // identified. Index and tile count are checked only on intact ones.
        EXPECT_EQ(level.assetPath, "Assets/_Kestrune/Levels/Infos/LevelInfo" + std::to_string(n) + ".asset");
        if (broken) {
            EXPECT_EQ(level.layerCount, 0) << n;
        } else {
            EXPECT_EQ(level.index, n);
            EXPECT_EQ(level.tileCount, n == 2 ? 6 : 3) << n;
        }
    }
    // The chapter lists and the whole list share the level objects.
    EXPECT_EQ(levels[0], info.chapterInfos[0].levelInfos[1]);
    // Position 15 of a range starting at 2 is level 17, one of the broken ones: placeholders are
    // shared between the lists just like good levels.
    EXPECT_EQ(levels[15], info.levelInfos[16]);
    EXPECT_EQ(info.tutorialMapInfos[1]->GetLayersTileCount(3)[2], 2);
}

TEST_F(FixtureCatalogue, StructuralErrorsNameTheFieldAndChangeNothing) {
    // One row per mistake: edit damages a fresh catalogue in a single respect, and error is the
    // text expected after the file name. Field paths count list positions from 0.
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* error;
    };
    const Case cases[] = {
        {"wrong type", [](Json& c) { c["chapterInfos"][0]["startLevel"] = "one"; },
         "field \"chapterInfos[0].startLevel\" must be an integer, not a string"},
        {"missing", [](Json& c) { c["chapterInfos"][1].erase("chapterNameTerm"); },
         "field \"chapterInfos[1].chapterNameTerm\" is missing"},
        {"bad help item", [](Json& c) { c["helpItemInfos"][0]["type"] = "Bomb"; },
         "field \"helpItemInfos[0].type\" must be Undo, Hint or Shuffle, not \"Bomb\""},
        {"bad level reference", [](Json& c) { c["tutorialMapInfos"][1] = true; },
         "field \"tutorialMapInfos[1]\" must be a level record path, a level number or {\"from\":..,\"to\":..}, not a "
         "boolean"},
        {"backwards range",
         [](Json& c) {
             // Both ends are existing levels, so only their order is wrong.
             c["chapterInfos"][1]["levelInfos"][0] = {{"from", 3}, {"to", 1}};
         },
         "field \"chapterInfos[1].levelInfos[0]\" is a range from 3 to 1"},
        {"combo time", [](Json& c) { c["comboInfo"]["comboTimes"][1] = "x"; },
         "field \"comboInfo.comboTimes[1]\" must be a number, not a string"},
        {"not an array", [](Json& c) { c["chapterInfos"] = Json::object(); },
         "field \"chapterInfos\" must be an array"},
        // Hostile numbers: each would loop, wrap or build millions of objects if it got through.
        {"range at the top",
         [](Json& c) {
             c["chapterInfos"][1]["levelInfos"][0] = {{"from", 2147483647}, {"to", 2147483647}};
         },
         "field \"chapterInfos[1].levelInfos[0].from\" must be within 0 .. 1000000, not 2147483647"},
        {"range wrapping",
         [](Json& c) {
             // Both ends matter here, but the message names from. Counting this range in 32 bits
             // would overflow, so the bounds have to be checked before any length is worked out.
             c["chapterInfos"][1]["levelInfos"][0] = {{"from", -2147483648LL}, {"to", 2147483647}};
         },
         "field \"chapterInfos[1].levelInfos[0].from\" must be within 0 .. 1000000, not -2147483648"},
        {"range too long",
         [](Json& c) {
             // Each end is within 0 .. 1000000, but the range holds 1000001 levels, more than the
             // 100000 allowed.
             c["chapterInfos"][1]["levelInfos"][0] = {{"from", 0}, {"to", 1000000}};
         },
         "field \"chapterInfos[1].levelInfos[0]\" is a range from 0 to 1000000; it must go upwards and hold at most "
         "100000 levels"},
        // Records 1 to 3 exist: a range past them is a mistake, not a chapter of missing levels.
        {"range past the last level",
         [](Json& c) {
             c["chapterInfos"][1]["levelInfos"][0] = {{"from", 2}, {"to", 400}};
         },
         "field \"chapterInfos[1].levelInfos[0]\" is a range from 2 to 400, but the level records end at 3"},
        {"range beyond every level",
         [](Json& c) {
             // This is the optional top-level list, which the fixture leaves out. No record from
             // 301 on exists, so the message differs from the one for a range that starts among
             // real levels.
             c["levelInfos"] = {{{"from", 301}, {"to", 400}}};
         },
         "field \"levelInfos[0]\" is a range from 301 to 400, but none of its level records exists"},
        {"level number", [](Json& c) { c["tutorialMapInfos"][0] = -1; },
         "field \"tutorialMapInfos[0]\" must be within 0 .. 1000000, not -1"},
        {"tile pictures",
         [](Json& c) {
             c["chapterInfos"][0].erase("tileTypeInfos");
             c["chapterInfos"][0]["imageEndName"] = 10000000;
         },
         "field \"chapterInfos[0].imageEndName\" must be within -1 .. 100000, not 10000000"},
        {"tile pictures from below", [](Json& c) { c["chapterInfos"][0]["imageStartName"] = -2147483648LL; },
         "field \"chapterInfos[0].imageStartName\" must be within -1 .. 100000, not -2147483648"},
        {"too many tile pictures",
         [](Json& c) {
             // Both numbers pass the limit of 100000 for a single picture, but 0 to 5000 makes
             // 5001 tile types against at most 1000.
             c["chapterInfos"][0]["imageStartName"] = 0;
             c["chapterInfos"][0]["imageEndName"] = 5000;
         },
         "field \"chapterInfos[0]\" has tile pictures 0 to 5000; a chapter holds at most 1000 tile types"},
        {"displayed level", [](Json& c) { c["chapterInfos"][0]["startLevel"] = 2147483647; },
         "field \"chapterInfos[0].startLevel\" must be within 0 .. 1000000, not 2147483647"},
        {"combo score", [](Json& c) { c["comboInfo"]["comboScores"][0] = 2147483647; },
         "field \"comboInfo.comboScores[0]\" must be within 0 .. 1000000, not 2147483647"},
        {"combo time range", [](Json& c) { c["comboInfo"]["comboTimes"][0] = 1e300; },
         "field \"comboInfo.comboTimes[0]\" must be within 0 .. 3600, not 1e+300"},
        {"reward score", [](Json& c) { c["rewardScore"] = 0; },
         "field \"rewardScore\" must be within 1 .. 1000000000, not 0"},
    };
    for (const Case& c : cases) {
        // A marker value: a load that went through would replace it with the default 10000, so
        // finding 123 afterwards shows that the failed load wrote nothing.
        info.rewardScore = 123;
        Json j = Catalogue();
        c.edit(j);
        CatalogueLoader::Result r = Load(j);
        EXPECT_FALSE(r.ok()) << c.what;
        // Searches for the text instead of comparing the whole error, so wording around it does
        // not matter.
        EXPECT_NE(r.error.find(std::string("Assets/_Kestrune/Catalogue.json: ") + c.error), std::string::npos)
            << c.what << ": " << r.error;
        EXPECT_EQ(info.rewardScore, 123) << c.what;
        EXPECT_TRUE(info.chapterInfos.empty()) << c.what;
    }
}

TEST_F(FixtureCatalogue, UnreadableCatalogue) {
    // Nothing has been written yet, so this load finds no catalogue at all.
    EXPECT_EQ(CatalogueLoader::Load(dir.path(), info).error,
              "Assets/_Kestrune/Catalogue.json: the file does not exist");
    WriteFile(dir / GameInformation::cataloguePath, "{ chapters: ");
    EXPECT_NE(CatalogueLoader::Load(dir.path(), info).error.find("Catalogue.json: is not valid JSON"),
              std::string::npos);
    // Valid JSON, but a number at the top level, so it gets past the parser and fails the check
    // for an object.
    WriteFile(dir / GameInformation::cataloguePath, "42");
    EXPECT_EQ(CatalogueLoader::Load(dir.path(), info).error,
              "Assets/_Kestrune/Catalogue.json: the catalogue must be a JSON object");
}

TEST_F(FixtureCatalogue, BrokenInvariantsAreReportedNotFatal) {
    Json c = Catalogue();
    // Five rules are broken at once, and the load must still succeed and report each of them. None
    // of the edits changes the type of a field, which would be an error instead.
    c["chapterInfos"][1]["chapterID"] = 5;
    c["chapterInfos"][0]["levelInfos"] = Json::array();
    c["tutorialMapInfos"] = {1};
    c["comboInfo"]["comboTimes"] = {1.0};
    c["chapterInfos"][1]["tileTypeInfos"] = {{{"id", 9}, {"sprReveal", "a"}, {"sprCover", "b"}},
                                             {{"id", 9}, {"sprReveal", "c"}, {"sprCover", "d"}}};
    CatalogueLoader::Result r = Load(c);
    ASSERT_TRUE(r.ok()) << r.error;
    // Looks for a fragment in any of the problems, so neither their order nor further entries
    // matter.
    auto has = [&](const std::string& text) {
        for (const auto& p : r.problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("chapterInfos[1] has chapterID 5; it must equal its position 1"));
    EXPECT_TRUE(has("chapterInfos[0] has no levels"));
    EXPECT_TRUE(has("tutorialMapInfos holds 1 maps; the tutorial needs two"));
    EXPECT_TRUE(has("comboInfo has 2 scores but 1 times"));
    EXPECT_TRUE(has("chapterInfos[1] has the tile type id 9 twice"));
}

TEST_F(FixtureCatalogue, SecondTutorialMapNeedsTilesOnLayersOneAndTwo) {
    // The unedited catalogue is loaded first to show that level 2 satisfies the rule, so the
    // problem found later comes from the edit alone.
    CatalogueLoader::Result r = Load(Catalogue());
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.problems.empty());
    Json c = Catalogue();
    // There are still two maps, so the rule about their number stays quiet and the layer rule is
    // the single problem.
    c["tutorialMapInfos"] = {1, 3};  // level 3 has one layer
    r = Load(c);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("second tutorial map needs at least two tiles on layer 2 and one on layer 1"),
              std::string::npos);
}

TEST_F(FixtureCatalogue, SettingsProblemsNeverStopTheGame) {
    // Removes the settings file that SetUp wrote; the catalogue itself is intact.
    fs::remove(dir / "Assets/config.json");
    CatalogueLoader::Result r = Load(Catalogue());
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0], "Assets/config.json: the file does not exist");

    info.ituneId = "keep";
    // ituneId is valid and stands before the bad field, so "keep" survives only if the settings
    // are applied after all of them have been checked.
    WriteFile(dir / "Assets/config.json", R"({"store": {"ituneId": "9", "iosStoreHost": 12}})");
    r = Load(Catalogue());
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0], "Assets/config.json: field \"store.iosStoreHost\" must be a string, not an integer");
    EXPECT_EQ(info.ituneId, "keep");  // a bad settings file changes none of the settings
}

}  // namespace
}  // namespace kestrune::test
