// The settings file: round trip, atomic replacement, and an unreadable file kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kestrune-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir, file;
};

TEST_F(SettingsStoreTest, RoundTripKeepsEveryKindOfValue) {
    {
        JsonFileSettingsStore s(file);
        s.SetInt("NUMOFLEVELPLAYED1", 7);
        s.SetFloat("volume", 0.25f);
        s.SetString("Data", R"({"a":1,"odd \"key\"":"\n"})");
        ASSERT_TRUE(s.Save());
    }
    JsonFileSettingsStore s(file);
    EXPECT_EQ(s.GetInt("NUMOFLEVELPLAYED1"), 7);
    EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.25f);
    EXPECT_EQ(s.GetString("Data"), R"({"a":1,"odd \"key\"":"\n"})");
    EXPECT_TRUE(s.HasKey("Data"));
    EXPECT_EQ(s.GetInt("missing", -3), -3);
    EXPECT_EQ(s.GetInt("Data", 9), 9);  // wrong type reads as the default
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("Data"));
}

TEST_F(SettingsStoreTest, CrashBeforeRenameLeavesThePreviousFileIntact) {
    {
        JsonFileSettingsStore s(file);
        s.SetInt("level", 3);
        ASSERT_TRUE(s.Save());
    }
    const std::string before = Read(file);
    // A crash after the temporary file was (partly) written and before the rename: the
    // temporary is left behind, half written.
    {
        std::ofstream tmp(fs::path(file) += ".tmp");
        tmp << "{\"level\": 9, \"trunc";
    }
    EXPECT_EQ(Read(file), before);
    JsonFileSettingsStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("level"), 3);
    // The next save replaces both cleanly.
    reloaded.SetInt("level", 4);
    ASSERT_TRUE(reloaded.Save());
    EXPECT_FALSE(fs::exists(fs::path(file) += ".tmp"));
    EXPECT_EQ(JsonFileSettingsStore(file).GetInt("level"), 4);
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndNeverOverwritten) {
    for (const char* bad : {"{not json", "[1,2,3]", ""}) {
        {
            std::ofstream o(file);
            o << bad;
        }
        fs::remove(fs::path(file) += ".corrupt");
        ScopedLogCapture log;
        JsonFileSettingsStore s(file);
        EXPECT_FALSE(s.HasKey("anything"));
        EXPECT_TRUE(log.sink().Contains(".corrupt", LogLevel::Error)) << bad;
        EXPECT_EQ(Read(fs::path(file) += ".corrupt"), bad);
        s.SetInt("fresh", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Read(fs::path(file) += ".corrupt"), bad);
    }
}

TEST_F(SettingsStoreTest, SaveIntoAnUnwritableFolderFailsAndSaysSo) {
    fs::path blocked = dir / "blocked";
    { std::ofstream o(blocked); }  // a file where a folder would have to be
    JsonFileSettingsStore s(blocked / "settings.json");
    ScopedLogCapture log;
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.sink().Contains("Cannot", LogLevel::Error));
}

}  // namespace
