// kestrune-tools sheet range / named against a local server: the values printed as JSON, the
// key taken from the data folder and shown nowhere (in no encoding, also when the server echoes
// it), and the clear errors with exit status 1 (a wrong-shaped answer among them).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "tests/content/TestImages.h"
#include "tests/tools/data/SheetServer.h"

namespace kestrune::test {
namespace {

constexpr const char* kKey = "AIzaCommandKey_0123456789abcdefghijklmn";
constexpr const char* kSheetId = "SheetId_for-tests";

struct ToolRun {
    int status = -1;
    std::string out, err;
};

class SheetCommand : public ::testing::Test {
protected:
    SheetCommand() { WriteFile(data / "sheets-key", std::string(kKey) + "\n"); }
    ToolRun Tool(const std::string& args) {
        const auto out = scratch / "stdout.txt", err = scratch / "stderr.txt";
        const std::string command = std::string("env -u KESTRUNE_SHEETS_KEY -u KESTRUNE_SHEETS_BASE_URL ") +
                                    "-u KESTRUNE_SHEETS_SPREADSHEET '" + KESTRUNE_TOOLS_BINARY + "' " + args +
                                    " --data-dir '" + data.path().string() + "' >'" + out.string() + "' 2>'" +
                                    err.string() + "'";
        const int raw = std::system(command.c_str());
        ToolRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        for (const std::string& key : KeyEncodings(kKey)) {
            EXPECT_EQ(r.out.find(key), std::string::npos) << r.out;
            EXPECT_EQ(r.err.find(key), std::string::npos) << r.err;
        }
        return r;
    }
    [[nodiscard]] std::string Server() const { return " --base-url " + server.base() + " --spreadsheet " + kSheetId; }

    SheetServer server;
    TempDir data, scratch;
};

TEST_F(SheetCommand, RangePrintsTheValues) {
    server.Answer({200, R"({"range": "Export!A1:B2", "values": [["level", "tiles"], [1, 24]]})"});
    const ToolRun r = Tool("sheet range Export A1:B2" + Server());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[[\"level\",\"tiles\"],[1,24]]\n");
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_EQ(server.targets()[0], std::string("/v4/spreadsheets/") + kSheetId + "/values/'Export'!A1:B2?key=" + kKey +
                                       "&majorDimension=ROWS&valueRenderOption=UNFORMATTED_VALUE");

    // The settings file names the service and the spreadsheet just as well.
    WriteFile(data / "sheets.json",
              "{\"baseAddress\": \"" + server.base() + "\", \"spreadsheetId\": \"" + kSheetId + "\"}");
    const ToolRun named = Tool("sheet named Levels --columns");
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(server.targets().back(), std::string("/v4/spreadsheets/") + kSheetId + "/values/Levels?key=" + kKey +
                                           "&majorDimension=COLUMNS&valueRenderOption=UNFORMATTED_VALUE");

    // A timeout too long for the clock waits as long as it can, instead of wrapping round to 1 ms.
    for (const char* timeout : {"1e300", "inf"}) {
        server.Answer({200, R"({"values": [[1]]})", 0.1});
        EXPECT_EQ(Tool(std::string("sheet named Levels --timeout ") + timeout).status, 0) << timeout;
    }
}

TEST_F(SheetCommand, FailuresAreClearErrors) {
    server.Answer({403, R"({"error": {"code": 403, "message": "denied", "status": "PERMISSION_DENIED"}})"});
    ToolRun r = Tool("sheet range Export A1:B2" + Server());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("'Export'!A1:B2: the spreadsheet service refused: Error 403 - PERMISSION_DENIED: denied"),
              std::string::npos)
        << r.err;

    server.Answer({200, R"({"range": "Export!A1:B2"})"});
    r = Tool("sheet range Export A1:B2" + Server());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "[]\n");
    EXPECT_NE(r.err.find("the answer holds no values"), std::string::npos) << r.err;

    // A server that repeats the request, the key in every encoding, in the status, the message
    // and the values: the key shows nowhere (Tool checks every encoding), the rest does.
    const std::vector<std::string> keys = KeyEncodings(kKey);
    server.Answer(
        {400, "", 0, [&](const std::string& target) {
             std::string echoed = target;
             for (const std::string& k : keys) echoed += " key%3D" + k;
             return nlohmann::json{{"error", {{"code", 400}, {"message", echoed}, {"status", echoed}}}}.dump();
         }});
    r = Tool("sheet range Export A1:B2" + Server());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error 400 - /v4/spreadsheets/" + std::string(kSheetId) + "/values/'Export'!A1:B2?key=***&"),
              std::string::npos)
        << r.err;
    server.Answer(
        {200, "", 0, [&](const std::string&) {
             using Json = nlohmann::json;
             const Json rows = Json::array({Json::array({keys[0], keys[1]}), Json::array({keys[2], keys[4]})});
             return Json{{"values", rows}}.dump();
         }});
    r = Tool("sheet range Export A1:B2" + Server());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[[\"***\",\"***\"],[\"***\",\"***\"]]\n");

    // An answer of the wrong shape is bad input, not an empty range.
    for (const char* body : {R"({"values": 7})", R"([[1]])", R"({"values": [[{"a": 1}]]})"}) {
        server.Answer({200, body});
        r = Tool("sheet range Export A1:B2" + Server());
        EXPECT_EQ(r.status, 1) << body;
        EXPECT_NE(r.err.find("'Export'!A1:B2: could not read from " + server.base() +
                             ": the answer is not a table of values: "),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "") << body;
    }

    server.Answer({200, "{}", 1.0});
    r = Tool("sheet range Export A1:B2 --timeout 0.2" + Server());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("could not read from " + server.base() + ": no answer within 0.2 s"), std::string::npos)
        << r.err;

    r = Tool("sheet range Export A1" + Server());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("RANGE must be FROM:TO"), std::string::npos) << r.err;

    std::filesystem::remove(data / "sheets-key");
    r = Tool("sheet range Export A1:B2" + Server());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no access key: set KESTRUNE_SHEETS_KEY or write the key into"), std::string::npos) << r.err;

    server.Stop();
    WriteFile(data / "sheets-key", kKey);
    r = Tool("sheet range Export A1:B2" + Server());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("could not read from " + server.base()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kestrune::test
