// Level records on disk: loading the record and its image in one call, every bad input a
// designer can produce (missing or wrongly typed fields, missing or broken images), and
// atomic saving.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/LevelInfo.h"
#include "tests/content/TestImages.h"
#include "tests/support/PngFixtures.h"

namespace kestrune::test {
namespace {

using Json = nlohmann::json;

// Each test starts from a new fixture with its own folder and a valid image. Most tests take the
// good record, change one thing and load it, so a failure can be traced to that change.
class LevelFile : public ::testing::Test {
protected:
    // The image has two layers and three tiles. Three matters: a count not divisible by 3 brings a
    // warning, and the plain load test expects none.
    void SetUp() override {
        ASSERT_TRUE(
            LevelInfo::SaveLevelImagePng(LevelImage(2, {{0, 1, 1}, {0, 2, 2}, {1, 3, 3}}), dir / "Images/L1.png"));
    }
    // Builds a new object on each call, so a test can erase or overwrite a field without affecting
    // the next round of its loop. The eight fields are all required, and levelImage names the
    // picture written in SetUp.
    static Json GoodRecord() {
        return Json{{"index", 7},
                    {"levelImage", "Images/L1.png"},
                    {"displayIn3D", true},
                    {"alternateType", "Vertical"},
                    {"unknownTileCount", 1},
                    {"usedTileTypeCount", 2},
                    {"minNumberOfTileComboStayOn2Layer", 1},
                    {"minNumberOfTileComboStayOn3Layer", 0}};
    }
    // Writes to the same path each time, so a later call in a loop replaces the earlier record.
    // The loader gets the root and a relative path, and that relative path is the prefix expected
    // in the error messages.
    LevelInfo::LoadResult Load(const Json& record) {
        WriteFile(dir / "Infos/L1.asset", record.dump());
        return LevelInfo::LoadFromAsset(dir.path(), "Infos/L1.asset");
    }
    TempDir dir;
};

TEST_F(LevelFile, LoadsRecordAndImageAndBuildsTheGrids) {
    LevelInfo::LoadResult r = Load(GoodRecord());
    ASSERT_TRUE(r.ok()) << r.error;
    const LevelInfo& l = *r.level;
    EXPECT_EQ(l.index, 7);
    EXPECT_TRUE(l.displayIn3D);
    EXPECT_EQ(l.alternateType, AlternateType::Vertical);
    EXPECT_EQ(l.unknownTileCount, 1);
    EXPECT_EQ(l.usedTileTypeCount, 2);
    EXPECT_EQ(l.minNumberOfTileComboStayOn2Layer, 1);
    EXPECT_EQ(l.minNumberOfTileComboStayOn3Layer, 0);
    EXPECT_EQ(l.levelImagePath, "Images/L1.png");
    EXPECT_EQ(l.assetPath, "Infos/L1.asset");
    EXPECT_EQ(l.layerCount, 2);
    EXPECT_EQ(l.tileCount, 3);
    // Layer 1 is one row shorter than 9 x 9 because the record says Vertical. The grids therefore
    // have to be built after alternateType is read; with another type the odd layer would get a
    // different size.
    EXPECT_EQ(l.getLayerSize(1), (engine::Vec2Int{9, 8}));
    EXPECT_TRUE(r.warnings.empty());
}

TEST_F(LevelFile, AlternateTypeMayBeItsNumber) {
    Json j = GoodRecord();
    // The enum is accepted as text or as a number. GoodRecord says "Vertical", so getting
    // Horizontal proves that the 1 was used.
    j["alternateType"] = 1;
    LevelInfo::LoadResult r = Load(j);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.level->alternateType, AlternateType::Horizontal);
}

TEST_F(LevelFile, EveryMissingFieldIsNamed) {
    for (const char* field :
         {"index", "levelImage", "displayIn3D", "alternateType", "unknownTileCount", "usedTileTypeCount",
          "minNumberOfTileComboStayOn2Layer", "minNumberOfTileComboStayOn3Layer"}) {
        Json j = GoodRecord();
        j.erase(field);
        LevelInfo::LoadResult r = Load(j);
        EXPECT_FALSE(r.ok()) << field;
        // The whole message is compared, so the loader must name this field alone. No field falls
        // back to a default value.
        EXPECT_EQ(r.error, std::string("Infos/L1.asset: field \"") + field + "\" is missing");
    }
}

TEST_F(LevelFile, WronglyTypedFieldsAreNamedWithWhatIsWrong) {
    struct Case {
        const char* field;
        Json value;
        const char* message;
    };
    // Type is checked before range. 1e12 is a whole number but is stored as floating point, so it
    // is refused as a decimal. 5000000000 does not fit in 32 bits; cut down first it would become
    // 705032704, and the message would show a number the designer never wrote. For
    // usedTileTypeCount negative values down to -1000 are in range, unlike for the other counts.
    const Case cases[] = {
        {"index", "3", "field \"index\" must be an integer, not a string"},
        {"index", 1e12, "field \"index\" must be an integer, not a decimal number"},
        {"index", 5000000000LL, "field \"index\" must be within 0 .. 1000000, not 5000000000"},
        // Hostile numbers are refused when read, with the field and its range.
        {"minNumberOfTileComboStayOn2Layer", 2147483647,
         "field \"minNumberOfTileComboStayOn2Layer\" must be within 0 .. 10000, not 2147483647"},
        {"minNumberOfTileComboStayOn3Layer", -1,
         "field \"minNumberOfTileComboStayOn3Layer\" must be within 0 .. 10000, not -1"},
        {"unknownTileCount", -2147483648LL, "field \"unknownTileCount\" must be within 0 .. 100000, not -2147483648"},
        {"usedTileTypeCount", 1000001, "field \"usedTileTypeCount\" must be within -1000 .. 1000, not 1000001"},
        {"usedTileTypeCount", 2.5, "field \"usedTileTypeCount\" must be an integer, not a decimal number"},
        {"displayIn3D", 1, "field \"displayIn3D\" must be true or false, not an integer"},
        {"alternateType", "Diagonal", "field \"alternateType\" must be Both, Horizontal or Vertical, not \"Diagonal\""},
        {"alternateType", 3, "field \"alternateType\" must be 0, 1 or 2, not 3"},
        {"alternateType", nullptr, "field \"alternateType\" must be an integer, not null"},
        {"levelImage", 7, "field \"levelImage\" must be a string, not an integer"},
        {"levelImage", "", "field \"levelImage\" is empty"},
        {"minNumberOfTileComboStayOn3Layer", Json::array(),
         "field \"minNumberOfTileComboStayOn3Layer\" must be an integer, not an array"},
    };
    for (const Case& c : cases) {
        Json j = GoodRecord();
        j[c.field] = c.value;
        LevelInfo::LoadResult r = Load(j);
        EXPECT_FALSE(r.ok()) << c.field;
        EXPECT_EQ(r.error, std::string("Infos/L1.asset: ") + c.message);
        // A failed load hands back no half-filled level: the pointer stays null whenever a field
        // is refused.
        EXPECT_EQ(r.level, nullptr);
    }
}

TEST_F(LevelFile, UnreadableRecords) {
    // The text stops after a comma, so the parser fails before any field is looked at. The next
    // record parses well but has the wrong outer shape.
    WriteFile(dir / "Infos/bad.asset", "{\"index\": 1,");
    LevelInfo::LoadResult notJson = LevelInfo::LoadFromAsset(dir.path(), "Infos/bad.asset");
    // Only the start of the message is checked, since the text after it may carry the JSON
    // parser's own wording.
    EXPECT_NE(notJson.error.find("Infos/bad.asset: is not valid JSON"), std::string::npos) << notJson.error;

    WriteFile(dir / "Infos/list.asset", "[1, 2]");
    EXPECT_EQ(LevelInfo::LoadFromAsset(dir.path(), "Infos/list.asset").error,
              "Infos/list.asset: a level record must be a JSON object, not an array");

    EXPECT_EQ(LevelInfo::LoadFromAsset(dir.path(), "Infos/none.asset").error,
              "Infos/none.asset: the file does not exist");
    // The two writes above created Infos, so this path exists but cannot be read as a record.
    EXPECT_EQ(LevelInfo::LoadFromAsset(dir.path(), "Infos").error, "Infos: is a folder, not a file");
}

TEST_F(LevelFile, BrokenImagesNameTheRecordAndTheImage) {
    // The bytes of the good image are the source for the truncated case. A PNG signature takes 8
    // bytes and the header chunk 25, so a cut at 40 leaves the header whole and breaks off in what
    // follows.
    const std::string valid = ReadFile(dir / "Images/L1.png");
    struct Case {
        const char* what;
        std::string bytes;
        const char* expect;  // part of the message
    };
    const Case cases[] = {
        {"text file", "this is not a picture", "not a PNG file"},
        {"empty file", "", "not a PNG file"},
        {"truncated", valid.substr(0, 40), "Images/X.png"},
        {"0 x 0", PngWithHeaderOnly(0, 0), "has no pixels (0 x 0)"},
        {"30000 x 30000", PngWithHeaderOnly(30000, 30000), "too large (30000 x 30000"},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "Images/X.png", c.bytes);
        Json j = GoodRecord();
        j["levelImage"] = "Images/X.png";
        LevelInfo::LoadResult r = Load(j);
        EXPECT_FALSE(r.ok()) << c.what;
        // A find that returns position 0 means the message starts with this text. The designer
        // sees the record first and then the image it refers to, whatever the cause.
        EXPECT_EQ(r.error.rfind("Infos/L1.asset: level image \"Images/X.png\": ", 0), 0u) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << c.what << ": " << r.error;
    }
    Json j = GoodRecord();
    j["levelImage"] = "Images/Missing.png";
    LevelInfo::LoadResult missing = Load(j);
    EXPECT_NE(missing.error.find("Images/Missing.png: the file does not exist"), std::string::npos) << missing.error;
    // A folder opens as a stream; reading it must be an error, not an exception out of the loader.
    std::filesystem::create_directories(dir / "Images/Folder.png");
    // The record from the missing image case is reused with only the path changed.
    j["levelImage"] = "Images/Folder.png";
    LevelInfo::LoadResult folder = Load(j);
    EXPECT_NE(folder.error.find("Images/Folder.png: is a folder, not a file"), std::string::npos) << folder.error;
}

TEST_F(LevelFile, OddImagesLoadWithWarnings) {
    struct Case {
        engine::Picture image;
        const char* warning;
        int layers;
    };
    // A layer takes 9 columns. A width of 8 gives no layer, and 20 gives two layers with 20 - 18 =
    // 2 columns left over. The 9 x 5 picture still makes one layer, and a single tile cannot form
    // a triple.
    const Case cases[] = {
        {engine::Picture(8, 9, kBlack), "less than one layer", 0},
        {engine::Picture(20, 9, kWhite), "the last 2 columns are ignored", 2},
        {engine::Picture(9, 5, kWhite), "only 5 pixels high", 1},
        {LevelImage(1, {{0, 4, 4}}), "tile count 1 is not divisible by 3", 1},
    };
    for (const Case& c : cases) {
        // Replaces the picture from SetUp under the name that GoodRecord uses, so the record
        // itself stays unchanged.
        ASSERT_TRUE(LevelInfo::SaveLevelImagePng(c.image, dir / "Images/L1.png"));
        LevelInfo::LoadResult r = Load(GoodRecord());
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.level->layerCount, c.layers);
        bool found = false;
        // One picture may earn several warnings, so the expected one is searched for among them
        // and others do not fail the test.
        for (const std::string& w : r.warnings) found = found || w.find(c.warning) != std::string::npos;
        EXPECT_TRUE(found) << c.warning;
    }
}

TEST_F(LevelFile, SaveThenLoadGivesTheSameLevel) {
    LevelInfo::LoadResult r = Load(GoodRecord());
    ASSERT_TRUE(r.ok());
    std::string error;
    ASSERT_TRUE(r.level->SaveAsset(dir / "Infos/Copy.asset", &error)) << error;
    // The copy has another asset path than the original, yet the JSON of both must match, so the
    // path of the record is not part of what is saved.
    LevelInfo::LoadResult back = LevelInfo::LoadFromAsset(dir.path(), "Infos/Copy.asset");
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.level->ToAssetJson(), r.level->ToAssetJson());
    // The JSON holds only the image path. Comparing the matrices as well shows that the grids
    // built from that image are equal too.
    EXPECT_EQ(back.level->layerMatrixList, r.level->layerMatrixList);
    // Saving goes through a neighbouring file with .tmp added to the name, and a successful save
    // must not leave it behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "Infos/Copy.asset.tmp"));
}

TEST_F(LevelFile, FailedSaveLeavesNoFileBehind) {
    // The target is a folder: the rename fails and neither target nor temporary file remain.
    std::filesystem::create_directories(dir / "Infos/Busy.asset/inside");
    // No load is needed before saving: a default level with an image path is enough to reach the
    // rename step.
    LevelInfo level;
    level.levelImagePath = "Images/L1.png";
    std::string error;
    EXPECT_FALSE(level.SaveAsset(dir / "Infos/Busy.asset", &error));
    EXPECT_NE(error.find("Busy.asset"), std::string::npos) << error;
    // The failed save must not clear away what stood at the target, so the inner folder has to
    // survive.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Infos/Busy.asset/inside"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Infos/Busy.asset.tmp"));
    // A default picture is refused with false, and no file may appear under the requested name.
    EXPECT_FALSE(LevelInfo::SaveLevelImagePng(engine::Picture(), dir / "Images/empty.png", &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "Images/empty.png"));
}

}  // namespace
}  // namespace kestrune::test
