// Data assets loaded by name from the resource folder: found, missing, unreadable, refused by the
// asset itself, and names that try to leave the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/DataObject.h"
#include "engine/testing/Harness.h"

namespace kestrune {
namespace {

// A small data asset: a named list of prices.
class PriceTable : public DataObject<PriceTable> {
public:
    // LoadAsset calls this with the parsed document. Returning false makes the load give nothing,
    // and the text put in error ends up in the log after "cannot be read: ".
    bool ReadAsset(const nlohmann::json& document, std::string& error) {
        // The const operator[] in the last test needs an object that holds the key, which the two
        // tests before it establish. {"other":1} stops at the second test.
        if (!document.is_object() || !document.contains("prices") || !document["prices"].is_array()) {
            error = "no \"prices\" list";
            return false;
        }
        for (const auto& p : document["prices"]) prices.push_back(p.get<int>());
        return true;
    }
    std::vector<int> prices;
};

class DataObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps the tests of this fixture out of each other's folders.
        root = std::filesystem::temp_directory_path() /
               ("kestrune-dataobject-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same seed and test name give the same path again, so leftovers of an interrupted run
        // go first. Removing a path that does not exist is no error.
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path file = root / PriceTable::basePath / relative;
        // An ofstream does not create folders, so "Shop/Prices.asset" needs Shop made first.
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before a test loads it.
        std::ofstream(file, std::ios::binary) << text;
    }

    engine::test::Harness h;
    std::filesystem::path root;
};

TEST_F(DataObjectTest, LoadsTheAssetUnderDataPathAndName) {
    EXPECT_STREQ(PriceTable::basePath, "Assets/OwnGame/Resources/Data/");
    Write("Shop/Prices.asset", R"({"prices":[5,10,20]})");
    auto table = PriceTable::LoadAsset("Prices", "Shop/", root);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->prices, (std::vector<int>{5, 10, 20}));
    EXPECT_FALSE(h.log().Contains("", engine::LogLevel::Warning));
}

TEST_F(DataObjectTest, AMissingAssetLogsItsNameAndGivesNothing) {
    EXPECT_FALSE(PriceTable::LoadAsset("Prices", "Shop/", root));
    EXPECT_TRUE(h.log().Contains("Prices not found", engine::LogLevel::Warning));
}

TEST_F(DataObjectTest, AnUnreadableAssetIsLoggedAndGivesNothing) {
    // This text stops in the middle of the list and fails in the parser. The next one is valid
    // JSON, gets as far as ReadAsset and is refused there.
    Write("Broken.asset", R"({"prices":[5,)");
    Write("Empty.asset", R"({"other":1})");
    EXPECT_FALSE(PriceTable::LoadAsset("Broken", "", root));
    EXPECT_TRUE(h.log().Contains("not valid JSON", engine::LogLevel::Error));
    EXPECT_FALSE(PriceTable::LoadAsset("Empty", "", root));
    EXPECT_TRUE(h.log().Contains("Data asset Empty cannot be read: no \"prices\" list", engine::LogLevel::Error));
}

TEST_F(DataObjectTest, NamesThatLeaveTheResourceFolderAreRefused) {
    // A file just outside the folder that a "../" name would reach.
    std::filesystem::create_directories(root / "Assets/OwnGame/Resources");
    // The file exists and holds a valid price list, so a load that reached it would succeed and
    // the test would fail.
    std::ofstream(root / "Assets/OwnGame/Resources/Secret.asset") << R"({"prices":[1]})";
    EXPECT_FALSE(PriceTable::LoadAsset("../Secret", "", root));
    EXPECT_FALSE(PriceTable::LoadAsset("Secret", "../", root));
    // Joining an absolute path with operator/ drops everything to its left, so "/etc/" would
    // replace the root.
    EXPECT_FALSE(PriceTable::LoadAsset("Secret", "/etc/", root));
    EXPECT_FALSE(PriceTable::LoadAsset("", "", root));
    // One error for each of the four calls, so they are refused for their path and not merely
    // reported as "not found", which is a warning.
    EXPECT_EQ(h.log().Count("leaves the resource folder", engine::LogLevel::Error), 4);
}

}  // namespace
}  // namespace kestrune
