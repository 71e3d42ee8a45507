// The spreadsheet reader against a real HTTP server on 127.0.0.1: the request addresses byte for
// byte, values, the service's error object, an answer without values or of the wrong shape, a
// server too slow for the timeout, a server that is down, and the access key absent from every
// log line and error text, also when a server echoes it percent-encoded.
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "services/GameVersion.h"
#include "tests/tools/data/SheetServer.h"
#include "tools/data/GoogleSheet.h"

namespace kestrune::test {
namespace {

using datatools::GoogleSheetReader;
using datatools::JsonArrayUtility;
using Json = nlohmann::json;

constexpr const char* kKey = "AIzaTestKey_0123456789abcdefghijklmnopq";  // 39 characters
constexpr const char* kSheetId = "1AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcd";

class GoogleSheet : public ::testing::Test {
protected:
    GoogleSheet() : reader(kKey, kSheetId) {
        reader.baseAddress = server.base();
        reader.timeoutSeconds = 5;
    }
    ~GoogleSheet() override {
        for (const engine::LogEntry& e : log.sink().Entries())
            EXPECT_EQ(e.message.find(kKey), std::string::npos) << "the key was logged: " << e.message;
        if (reader.error) {
            EXPECT_EQ(reader.error->message.find(kKey), std::string::npos) << reader.error->message;
        }
    }
    // Runs a callback load to its end; returns the values handed to the callback, or null.
    Json LoadRange(const std::string& from, const std::string& to, const std::string& sheet, bool columns = false) {
        Json got = nullptr;
        reader.LoadWithCallback(from, to, sheet, columns, [&](const Json& v) { got = v; });
        reader.Wait();
        return got;
    }

    engine::ScopedLogCapture log;
    SheetServer server;
    GoogleSheetReader reader;
};

TEST_F(GoogleSheet, RangeByRowsSendsTheDocumentedRequestAndHandsOverTheValues) {
    server.Answer({200, R"({"range": "Export!A1:I100", "majorDimension": "ROWS", "values": [["a", 1], ["b", 2.5]]})"});
    const Json values = LoadRange("A1", "I100", "Export");
    EXPECT_EQ(values, Json::parse(R"([["a", 1], ["b", 2.5]])"));
    EXPECT_FALSE(reader.isError);
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_EQ(server.targets()[0], std::string("/v4/spreadsheets/") + kSheetId + "/values/'Export'!A1:I100?key=" +
                                       kKey + "&majorDimension=ROWS&valueRenderOption=UNFORMATTED_VALUE");
    EXPECT_TRUE(log.sink().Contains("Loading, please wait..."));
    EXPECT_TRUE(log.sink().Contains("Loaded successfully!"));
    EXPECT_EQ(reader.GetValues(), values);
}

// Over TLS the reader trusts the CA file the environment names, as every HTTP client of ours.
TEST(GoogleSheetTls, TrustsTheEnvironmentsCaFileAndSaysWhoItIs) {
    const std::string fixtures = KESTRUNE_TEST_FIXTURES;
    httplib::SSLServer server((fixtures + "/loopback-cert.pem").c_str(), (fixtures + "/loopback-key.pem").c_str());
    std::string agent;
    server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        agent = req.get_header_value("User-Agent");
        res.set_content(R"({"values": [[7]]})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    engine::ScopedLogCapture log;
    const char* bundle = std::getenv("CURL_CA_BUNDLE");
    const std::optional<std::string> saved = bundle ? std::optional<std::string>(bundle) : std::nullopt;
    ::unsetenv("CURL_CA_BUNDLE");
    for (const bool trusted : {false, true}) {
        if (trusted) ::setenv("SSL_CERT_FILE", (fixtures + "/loopback-cert.pem").c_str(), 1);
        GoogleSheetReader reader(kKey, kSheetId);
        reader.baseAddress = "https://127.0.0.1:" + std::to_string(port);
        Json values = nullptr;
        reader.LoadWithNamedRange("Levels", false, [&](const Json& v) { values = v; });
        reader.Wait();
        EXPECT_EQ(reader.isError, !trusted);
        EXPECT_EQ(values, trusted ? Json::parse("[[7]]") : Json(nullptr));
    }
    EXPECT_EQ(agent, std::string("KestruneTiles/") + GameVersion());
    ::unsetenv("SSL_CERT_FILE");
    if (saved) ::setenv("CURL_CA_BUNDLE", saved->c_str(), 1);
    server.stop();
    thread.join();
}

TEST_F(GoogleSheet, NamedRangeAndTheRoutineBuildTheirOwnRequests) {
    server.Answer({200, R"({"values": [[1, 2, 3]]})"});
    Json values = nullptr;
    reader.LoadWithNamedRange("Levels", true, [&](const Json& v) { values = v; });
    reader.Wait();
    EXPECT_EQ(values, Json::parse("[[1, 2, 3]]"));

    // The routine: the service's default rendering, no callback, no outcome in the log.
    log.sink().Clear();
    datatools::StepRoutine(reader.Load("A1", "I100", "Export"));
    EXPECT_FALSE(reader.isError);
    EXPECT_EQ(reader.GetValues(), Json::parse("[[1, 2, 3]]"));
    EXPECT_TRUE(log.sink().Contains("URL"));
    EXPECT_FALSE(log.sink().Contains("Loaded successfully!"));

    const std::vector<std::string> targets = server.targets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], std::string("/v4/spreadsheets/") + kSheetId + "/values/Levels?key=" + kKey +
                              "&majorDimension=COLUMNS&valueRenderOption=UNFORMATTED_VALUE");
    EXPECT_EQ(targets[1], std::string("/v4/spreadsheets/") + kSheetId + "/values/'Export'!A1:I100?key=" + kKey +
                              "&majorDimension=ROWS");
}

TEST_F(GoogleSheet, AnAbandonedRoutineDoesNotHoldUpCallbackLoads) {
    server.Answer({200, R"({"values": [[7]]})"});
    {
        engine::Routine routine = reader.Load("A1", "B2", "Export");
        engine::Routine::Handle h = routine.Release();
        (void)engine::Routine::Step(h, 0, 0);  // sends its request, then waits for it
        h.destroy();                           // its owner went away
    }
    EXPECT_EQ(LoadRange("A1", "B2", "Export"), Json::parse("[[7]]"));
}

TEST_F(GoogleSheet, PartsThatWouldLeaveThePathAreEncoded) {
    server.Answer({200, R"({"values": []})"});
    (void)LoadRange("A1", "B2", "Level Data/x?key=other#y");
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_EQ(server.targets()[0], std::string("/v4/spreadsheets/") + kSheetId +
                                       "/values/'Level%20Data%2Fx%3Fkey=other%23y'!A1:B2?key=" + kKey +
                                       "&majorDimension=ROWS&valueRenderOption=UNFORMATTED_VALUE");
}

TEST_F(GoogleSheet, FailuresNeverCallBack) {
    struct Case {
        const char* what;
        SheetServer::Reply reply;
        std::string message;
    };
    const std::vector<Case> cases{
        {"service error",
         {403, R"({"error": {"code": 403, "message": "denied", "status": "PERMISSION_DENIED"}})"},
         "denied"},
        {"key echoed",
         {400, std::string(R"({"error": {"code": 400, "message": "bad key )") + kKey +
                   R"(", "status": "INVALID_ARGUMENT"}})"},
         "bad key ***"},
        {"not JSON", {502, "<html>Bad gateway</html>"}, "the answer (HTTP 502) is not JSON"},
        {"HTTP error without an error object", {404, "{}"}, "the service answered HTTP 404"},
        {"error object without a message",
         {400, R"({"error": {"code": "x", "status": "BAD"}})"},
         "an error answer (HTTP 400) without a message"},
    };
    for (const Case& c : cases) {
        log.sink().Clear();
        server.Answer(c.reply);
        EXPECT_TRUE(LoadRange("A1", "I100", "Export").is_null()) << c.what;
        EXPECT_TRUE(reader.isError) << c.what;
        ASSERT_TRUE(reader.error) << c.what;
        EXPECT_EQ(reader.error->message, c.message) << c.what;
        EXPECT_TRUE(log.sink().Contains("Load error: " + c.message)) << c.what;
    }
    server.Answer(cases[0].reply);
    (void)LoadRange("A1", "I100", "Export");
    EXPECT_EQ(reader.error->ToString(), "Error 403 - PERMISSION_DENIED: denied");
}

TEST_F(GoogleSheet, AKeyEchoedInAnyEncodingIsRedactedInTheMessageAndTheStatus) {
    const std::vector<std::string> keys = KeyEncodings(kKey);
    server.Answer({400, "", 0, [&](const std::string& target) {
                       std::string status = "INVALID ?key%3D" + keys[1] + "&majorDimension";
                       for (const std::string& k : keys) status += " " + k;
                       return Json{{"error", {{"code", 400}, {"message", target}, {"status", status}}}}.dump();
                   }});
    EXPECT_TRUE(LoadRange("A1", "I100", "Export").is_null());
    ASSERT_TRUE(reader.error);
    const std::string text = reader.error->ToString();
    for (const std::string& k : keys) EXPECT_EQ(text.find(k), std::string::npos) << k << " in " << text;
    EXPECT_NE(reader.error->message.find("?key=***&majorDimension=ROWS"), std::string::npos) << reader.error->message;
    EXPECT_EQ(reader.error->status, "INVALID ?key%3D***&majorDimension *** *** *** *** ***");
    for (const engine::LogEntry& e : log.sink().Entries())
        for (const std::string& k : keys) EXPECT_EQ(e.message.find(k), std::string::npos) << e.message;
}

TEST(GoogleSheetRedact, RawAndEncodedKeysOnlyAreMasked) {
    struct Case {
        std::string text, redacted;
    };
    // %41 is 'A', not the key's 'a'; a cut-off %XX is no character.
    const Case cases[] = {
        {"a abc b", "a *** b"},
        {"%61%62%63 %61%62%63", "*** ***"},
        {"%41bc", "%41bc"},
        {"a%62%2563", "***"},
        {"abcabc", "******"},
        {"ab", "ab"},
        {"ab%6", "ab%6"},
        {"%2563%", "%2563%"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GoogleSheetReader::Redact(c.text, "abc"), c.redacted) << c.text;
    EXPECT_EQ(GoogleSheetReader::Redact("abc", ""), "abc");
}

TEST_F(GoogleSheet, AnAnswerOfTheWrongShapeIsAFailureNeverAnEmptyTable) {
    struct Case {
        const char* body;
        const char* problem;
    };
    const Case cases[] = {
        {"[[1, 2]]", "the answer is a list, not an object"},
        {R"("values")", "the answer is a text, not an object"},
        {R"({"values": 5})", "\"values\" is a number, not a list of rows"},
        {R"({"values": {"a": [1]}})", "\"values\" is an object, not a list of rows"},
        {R"({"values": [[1], 2]})", "row 2 of \"values\" is a number, not a list of cells"},
        {R"({"values": [[1, {"v": 2}]]})", "cell 2 of row 1 is an object, not a number, a text or a boolean"},
        {R"({"values": [[null]]})", "cell 1 of row 1 is null, not a number, a text or a boolean"},
        {R"({"values": [[[1]]]})", "cell 1 of row 1 is a list, not a number, a text or a boolean"},
    };
    for (const Case& c : cases) {
        log.sink().Clear();
        server.Answer({200, c.body});
        EXPECT_TRUE(LoadRange("A1", "I100", "Export").is_null()) << c.body;
        EXPECT_TRUE(reader.isError) << c.body;
        ASSERT_TRUE(reader.error) << c.body;
        EXPECT_EQ(reader.error->message, std::string("the answer is not a table of values: ") + c.problem) << c.body;
        EXPECT_TRUE(log.sink().Contains("Load error: the answer is not a table of values")) << c.body;
    }
    server.Answer({200, R"({"values": [["a", 1.5, true], []]})"});
    EXPECT_EQ(LoadRange("A1", "I100", "Export"), Json::parse(R"([["a", 1.5, true], []])"));
}

TEST_F(GoogleSheet, AnAnswerWithoutValuesGivesAnEmptyArray) {
    server.Answer({200, R"({"range": "Export!A1:I100", "majorDimension": "ROWS"})"});
    EXPECT_EQ(LoadRange("A1", "I100", "Export"), Json::array());
    EXPECT_FALSE(reader.isError);
}

TEST_F(GoogleSheet, SlowAndMissingServersAreNetworkFailures) {
    server.Answer({200, R"({"values": [[1]]})", 1.0});
    reader.timeoutSeconds = 0.2;
    EXPECT_TRUE(LoadRange("A1", "I100", "Export").is_null());
    EXPECT_TRUE(reader.isError);
    ASSERT_TRUE(reader.error);
    EXPECT_NE(reader.error->message.find("no answer within 0.2 s"), std::string::npos) << reader.error->message;
    EXPECT_FALSE(reader.rawResult);

    server.Stop();
    reader.timeoutSeconds = 5;
    EXPECT_TRUE(LoadRange("A1", "I100", "Export").is_null());
    EXPECT_TRUE(reader.isError);
    EXPECT_FALSE(reader.error->message.empty());
    EXPECT_TRUE(log.sink().Contains("Load error: "));
}

TEST_F(GoogleSheet, UnusableSettingsAreRefusedWithoutSending) {
    struct Case {
        std::string key, id, base, problem;
    };
    const std::vector<Case> cases{
        {"", kSheetId, server.base(), "no access key"},
        {"key&majorDimension=x", kSheetId, server.base(), "the access key holds characters other than"},
        {kKey, "../other", server.base(), "the spreadsheet identifier holds characters other than"},
        {kKey, kSheetId, "file:///etc", "is not http:// or https://"},
        {kKey, kSheetId, "http://127.0.0.1/evil?", "is not http:// or https://"},
    };
    for (const Case& c : cases) {
        GoogleSheetReader r(c.key, c.id);
        r.baseAddress = c.base;
        std::string problem;
        EXPECT_FALSE(r.SettingsUsable(&problem)) << c.problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        bool called = false;
        r.LoadWithCallback("A1", "B2", "Export", false, [&](const Json&) { called = true; });
        r.Wait();
        EXPECT_TRUE(r.isError);
        EXPECT_FALSE(called);
    }
    EXPECT_TRUE(server.targets().empty());
}

TEST(JsonArrayUtility, ConvertersCutAtTheFirstEmptyText) {
    EXPECT_EQ(JsonArrayUtility::CreateIntArray(Json::parse(R"([3, 5, "", 7])")), (std::vector<int>{3, 5}));
    EXPECT_EQ(JsonArrayUtility::CreateIntArray(Json::parse(R"(["12", 2.9, -4])")), (std::vector<int>{12, 2, -4}));
    EXPECT_TRUE(JsonArrayUtility::CreateFloatArray(Json::array()).empty());
    EXPECT_EQ(JsonArrayUtility::CreateFloatArray(Json::parse(R"([1.5, "2.25", ""])")),
              (std::vector<float>{1.5f, 2.25f}));
    EXPECT_EQ(JsonArrayUtility::CreateStringArray(Json::parse(R"(["a", 2, "", "q\"x"])")),
              (std::vector<std::string>{"\"a\"", "2", "\"\"", "\"q\\\"x\""}));
}

}  // namespace
}  // namespace kestrune::test
