// The program's life cycle on the desktop: --clear-save asks first and keeps the data unless the
// answer is yes; a termination signal ends the run through the quit path, which saves.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "app/ClearSaveCommand.h"
#include "app/TerminationSignal.h"
#include "app/scenes/ServiceTemplates.h"
#include "tests/app/AppTestFixture.h"

namespace kestrune::test {
namespace {

class ClearSaveCommandTest : public AppTest {
protected:
    void SetUp() override {
        h.settings().SetString(DataManager::dataKey, R"({"firstTime":false,"playCount":9})");
        h.settings().SetInt("NUMOFTIMEPLAYERREFUSED", 2);
    }
    [[nodiscard]] bool Kept() { return h.settings().HasKey("NUMOFTIMEPLAYERREFUSED"); }
};

TEST_F(ClearSaveCommandTest, OnlyAYesDeletes) {
    for (const char* answer : {"", "n\n", "no\n", "maybe\n", "yess\n"}) {
        std::istringstream in(answer);
        std::ostringstream out;
        EXPECT_EQ(ClearSaveCommand::Run(in, out, false, "settings.json"), 1) << answer;
        EXPECT_NE(out.str().find("[y/N]"), std::string::npos);
        EXPECT_NE(out.str().find("Nothing was deleted"), std::string::npos);
        EXPECT_TRUE(Kept()) << answer;
    }
    std::istringstream in(" Yes \n");
    std::ostringstream out;
    EXPECT_EQ(ClearSaveCommand::Run(in, out, false, "settings.json"), 0);
    EXPECT_FALSE(Kept());
    EXPECT_NE(h.settings().GetString(DataManager::dataKey).find("\"firstTime\":true"), std::string::npos);
}

TEST_F(ClearSaveCommandTest, YesSkipsTheQuestion) {
    std::istringstream in;
    std::ostringstream out;
    EXPECT_EQ(ClearSaveCommand::Run(in, out, true, "settings.json"), 0);
    EXPECT_EQ(out.str().find("[y/N]"), std::string::npos);
    EXPECT_FALSE(Kept());
}

TEST_F(AppTest, TerminationSignalQuitsThroughTheSavingPath) {
    h.BuildScene("Menu", [](engine::Scene& s) { AddBootstrap(s); });
    h.Step();
    TerminationSignal::Install(h.engine());
    DataManager::Instance().playCount = 3;
    std::raise(SIGTERM);
    EXPECT_TRUE(TerminationSignal::Received());
    h.Step();
    ASSERT_TRUE(h.engine().quitRequested());
    // What the main loop does once asked to quit.
    h.engine().SendApplicationQuit();
    EXPECT_NE(h.settings().GetString(DataManager::dataKey).find("\"playCount\":3"), std::string::npos);
}

}  // namespace
}  // namespace kestrune::test
