// Remote values: the defaults table, the 32-bit cut, reads before and after activation, and the
// desktop's HTTP service against a real server on 127.0.0.1 (good answer, server down, a server
// slower than the time-out, garbage, and a good answer after a cached one).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "ConfigServer.h"
#include "ServicesFixture.h"
#include "services/HttpRemoteConfig.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// Checks remote values at two levels: the HTTP service with its cache file, and FirebaseInit,
// which puts fetched values over a table of defaults. The HTTP tests build a new service on the
// same cache file to stand for a new run of the game, and go through Fetch, Activate and GetValue
// in that order. The FirebaseInit tests swap in a scripted service and read through static
// getters. Its fetch runs on a worker and its flags are static, so tests must wait for or join the
// worker and reset the flags between runs.
class HttpRemoteConfigTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running side by side apart. A folder left by
    // an earlier process with the same id is removed first, so no old cache is picked up.
    HttpRemoteConfigTest() : dir(fs::temp_directory_path() / ("kestrune-remote-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HttpRemoteConfigTest() override { fs::remove_all(dir); }

    // The cache path is the same on each call, so a second service sees what the first one stored.
    // That is how a test plays several runs.
    HttpRemoteConfig Service(const std::string& url, double timeout = 2.0) {
        return HttpRemoteConfig(url, dir / "remote-config.json", timeout);
    }
    // An expiration of 0 makes any cache stale, so the server is asked. An empty result means
    // either that the fetch failed or that the key is absent.
    static std::optional<std::string> FetchAndActivate(HttpRemoteConfig& s, const std::string& key) {
        if (s.Fetch(std::chrono::seconds(0)) != RemoteConfigService::FetchStatus::Success) return std::nullopt;
        EXPECT_TRUE(s.Activate());
        return s.GetValue(key);
    }

    fs::path dir;
    engine::ScopedLogCapture log;
};

TEST_F(HttpRemoteConfigTest, GoodDownSlowAndGarbageAnswers) {
    ConfigServer server;
    {
        server.Answer(200, R"({"delayBetweenAds": 90, "cross_promption": "{\"a\":1}", "flag": true})");
        HttpRemoteConfig s = Service(server.url());
        EXPECT_EQ(FetchAndActivate(s, "delayBetweenAds"), "90");
        // Values come back as text whatever their JSON type: the number as 90, the boolean as
        // true, and the string with its inner quotes unescaped.
        EXPECT_EQ(s.GetValue("cross_promption"), R"({"a":1})");
        EXPECT_EQ(s.GetValue("flag"), "true");
        EXPECT_FALSE(s.GetValue("minGamePlayToShowAds"));
    }
    // Drops the cache the good answer has just left. With it in place the failures below would
    // fall back on the cached values and not report Failure.
    fs::remove(dir / "remote-config.json");
    struct Case {
        const char* what;
        int status;
        const char* body;
        int delayMs;
    };
    // Each row breaks one thing. The slow answer has a valid body, so only its 1500 ms against the
    // 0.5 s time-out can fail it, and the error 500 has a body that parses.
    const Case failures[] = {
        {"garbage", 200, "<html>oops</html>", 0},
        {"a list", 200, "[1, 2]", 0},
        {"nested values", 200, R"({"delayBetweenAds": {"v": 1}})", 0},
        {"a server error", 500, "{}", 0},
        {"slow", 200, R"({"delayBetweenAds": 1})", 1500},
    };
    for (const Case& c : failures) {
        server.Answer(c.status, c.body);
        server.delayMs = c.delayMs;
        HttpRemoteConfig s = Service(server.url(), 0.5);
        // The count of exactly one message below is per case, so the lines of the previous case
        // must go first.
        log.sink().Clear();
        EXPECT_EQ(s.Fetch(std::chrono::seconds(0)), RemoteConfigService::FetchStatus::Failure) << c.what;
        // With no good answer and no cache there is nothing to activate.
        EXPECT_FALSE(s.Activate()) << c.what;
        EXPECT_EQ(log.sink().Count("Remote Config: could not fetch from 127.0.0.1"), 1) << c.what;
        EXPECT_FALSE(log.sink().Contains("SECRET123")) << "the address's key is never logged (" << c.what << ")";
    }
    server.delayMs = 0;
    EXPECT_FALSE(fs::exists(dir / "remote-config.json")) << "nothing bad is cached";

    // Down: nobody listens on the port.
    HttpRemoteConfig down = Service("http://127.0.0.1:9/config", 0.5);
    EXPECT_EQ(down.Fetch(std::chrono::seconds(0)), RemoteConfigService::FetchStatus::Failure);
}

TEST_F(HttpRemoteConfigTest, TheLastGoodCacheStaysInUseUntilTheNextGoodAnswer) {
    // Held by pointer so that the server can be shut down halfway through the test.
    auto server = std::make_unique<ConfigServer>();
    // Copied out because the last run still uses the address after the server is gone.
    const std::string url = server->url();
    server->Answer(200, R"({"delayBetweenAds": 77})");
    {
        HttpRemoteConfig s = Service(url);
        EXPECT_EQ(FetchAndActivate(s, "delayBetweenAds"), "77");
    }
    // A later run whose server answers garbage keeps the cached values.
    server->Answer(200, "not json");
    {
        HttpRemoteConfig s = Service(url);
        // Fetch reports Success here although the answer was garbage: a usable cache counts as
        // success, and the log tells the two apart.
        EXPECT_EQ(FetchAndActivate(s, "delayBetweenAds"), "77");
        EXPECT_TRUE(log.sink().Contains("the values cached before stay in use"));
    }
    // Within the cache's expiration the server is not asked at all.
    const int before = server->requests;
    {
        HttpRemoteConfig s = Service(url);
        // The same cache that was stale at an expiration of 0 is fresh at three hours, so Success
        // comes without a request.
        EXPECT_EQ(s.Fetch(std::chrono::hours(3)), RemoteConfigService::FetchStatus::Success);
        EXPECT_EQ(server->requests, before);
    }
    // A good answer replaces the cache.
    server->Answer(200, R"({"entries": {"delayBetweenAds": "45"}})");
    {
        HttpRemoteConfig s = Service(url);
        // The values may also sit under an "entries" object, and a number given as a string reads
        // the same as a bare one.
        EXPECT_EQ(FetchAndActivate(s, "delayBetweenAds"), "45");
    }
    server.reset();
    {
        HttpRemoteConfig s = Service(url, 0.5);
        EXPECT_EQ(FetchAndActivate(s, "delayBetweenAds"), "45") << "server down: the new cache is used";
    }
}

// User name, password, port, path and query are dropped. The colons inside an IPv6 address are not
// taken for a port, so its brackets stay, and an address without a scheme still gives its host.
TEST(RemoteHostTest, OnlyTheHostIsShown) {
    EXPECT_EQ(HttpRemoteConfig::HostOf("https://user:pw@config.example:8443/v1/values?key=abc"), "config.example");
    EXPECT_EQ(HttpRemoteConfig::HostOf("http://127.0.0.1:5000/x"), "127.0.0.1");
    EXPECT_EQ(HttpRemoteConfig::HostOf("http://[::1]:5000/x"), "[::1]");
    EXPECT_EQ(HttpRemoteConfig::HostOf("config.example/x?y"), "config.example");
}

// ---------------------------------------------------------------- FirebaseInit

class FakeRemote : public RemoteConfigService {
public:
    FetchStatus status = FetchStatus::Success;
    std::map<std::string, std::string> values;
    // The expiration is ignored; the scripted status is the whole answer.
    FetchStatus Fetch(std::chrono::seconds) override { return status; }
    bool Activate() override {
        // Fetched values become readable only here, so a read between Fetch and Activate finds
        // none of the new ones.
        active = values;
        return true;
    }
    std::optional<std::string> GetValue(const std::string& key) const override {
        auto it = active.find(key);
        return it == active.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::map<std::string, std::string> active;
};

using FirebaseInitTest = ServicesTest;

TEST_F(FirebaseInitTest, DefaultsInTheirOrder) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : FirebaseInit::defaultValues()) keys.push_back(key);
    // Compared as a list, so a changed order fails as well as a missing or added key.
    EXPECT_EQ(keys, (std::vector<std::string>{"interstitial_start_at", "interstitial_delay", "cross_promption",
                                              "usedTileTypeCountMultiplier", "usedTileTypeCountAddition",
                                              "delayBetweenAds", "minGamePlayToShowAds"}));
    // No FirebaseInit object exists in this test, so the static getters must answer from the
    // defaults table alone.
    EXPECT_EQ(FirebaseInit::GetIntValueRemoteConfig("delayBetweenAds"), 120);
    EXPECT_EQ(FirebaseInit::GetValueRemoteConfig("cross_promption"), "{}");
    EXPECT_EQ(FirebaseInit::GetValueRemoteConfig("minGamePlayToShowAds"), "4");
}

TEST(CutTo32BitsTest, KeepsTheLow32Bits) {
    EXPECT_EQ(FirebaseInit::CutTo32Bits(120), 120);
    EXPECT_EQ(FirebaseInit::CutTo32Bits(-5), -5);
    // 0x100000005 is 2^32 + 5, so the low 32 bits leave 5. 0xFFFFFFFF has all 32 bits set, which
    // reads as -1 when signed, and 0x80000000 has only the sign bit.
    EXPECT_EQ(FirebaseInit::CutTo32Bits(0x100000005LL), 5);
    EXPECT_EQ(FirebaseInit::CutTo32Bits(0xFFFFFFFFLL), -1);
    EXPECT_EQ(FirebaseInit::CutTo32Bits(0x80000000LL), INT32_MIN);
}

TEST_F(FirebaseInitTest, FetchedValuesApplyOnceActivatedAndAreCutTo32Bits) {
    auto remote = std::make_shared<FakeRemote>();
    // A service that does not check its values (only HttpRemoteConfig does): out of range is
    // the default at the read, so a deal never sees 2147483647 or 1e9.
    remote->values = {{"delayBetweenAds", "4294967386"},
                      {"minGamePlayToShowAds", "oops"},
                      {"cross_promption", "[]"},
                      {"usedTileTypeCountAddition", "2147483647"},
                      {"usedTileTypeCountMultiplier", "1e9"}};
    h.BuildScene(
        "S", [&](engine::Scene& s) { s.root()->AddChild("F")->AddComponent<FirebaseInit>()->remoteConfig = remote; });
    // The worker runs on real time.
    for (int i = 0; i < 2000 && !FirebaseInit::isRemoteConfigFetched; ++i) {
        // Frames must go on while the worker runs, and the short sleep gives it real time. The
        // loop ends after 2000 rounds, so a fetch that never finishes fails the check below and
        // doesn't hang the test.
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stops here on failure, since several reads below expect a default and would pass without any
    // fetched value.
    ASSERT_TRUE(FirebaseInit::isRemoteConfigFetched);
    EXPECT_TRUE(FirebaseInit::isFirebaseInitialized);
    EXPECT_EQ(FirebaseInit::GetIntValueRemoteConfig("delayBetweenAds"), 90) << "2^32 + 90 cut to 32 bits";
    EXPECT_EQ(FirebaseInit::GetIntValueRemoteConfig("minGamePlayToShowAds"), 4) << "not a number: the default";
    // A text value is handed over as fetched; the default would have been {}.
    EXPECT_EQ(FirebaseInit::GetValueRemoteConfig("cross_promption"), "[]");
    EXPECT_EQ(FirebaseInit::GetIntValueRemoteConfig("interstitial_delay"), 60) << "not fetched: the default";
    // Gameplay's tuning values come from here too.
    EXPECT_EQ(RemoteConfig::GetIntValue("delayBetweenAds"), 90);
    // 2147483647 fits in 32 bits, so the cut leaves it alone and it is the range check that puts
    // the default 0 in its place.
    EXPECT_EQ(RemoteConfig::GetIntValue("usedTileTypeCountAddition"), 0);
    EXPECT_EQ(RemoteConfig::GetIntValue("usedTileTypeCountMultiplier"), 1);
    EXPECT_TRUE(h.log().Contains("\"usedTileTypeCountAddition\" is 2147483647, outside -1000 … 1000"));
}

// Each case is a run of its own engine, so no fixture harness may be alive meanwhile (there is
// one engine at a time).
class FirebaseInitRuns : public ::testing::Test {
protected:
    // Clears the same static state as ServicesTest, player data and fetch flags, but holds no
    // harness of its own.
    FirebaseInitRuns() {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
    }
    ~FirebaseInitRuns() override {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
    }
};

TEST_F(FirebaseInitRuns, AFailedFetchOrDependencyCheckLeavesTheDefaultsForTheRun) {
    struct Case {
        const char* what;
        DependencyStatus status;
        RemoteConfigService::FetchStatus fetch;
        bool initialised;
        const char* logged;
    };
    // The scripted value is 9 and the default is 4, so reading 4 proves that nothing fetched was
    // used. In the last row the fetch would succeed, but the failed dependency check must keep its
    // values out.
    const Case cases[] = {
        {"fetch fails", DependencyStatus::Available, RemoteConfigService::FetchStatus::Failure, true, ""},
        {"fetch pending", DependencyStatus::Available, RemoteConfigService::FetchStatus::Pending, true, ""},
        {"dependencies missing", DependencyStatus::UnavailableMissing, RemoteConfigService::FetchStatus::Success, false,
         "Could not resolve all Firebase dependencies: UnavailableMissing"},
    };
    for (const Case& c : cases) {
        // The flags are static: without this, the initialised flag of an earlier case would still
        // be up in the last one, which expects it down.
        FirebaseInit::ResetRunState();
        auto remote = std::make_shared<FakeRemote>();
        remote->status = c.fetch;
        remote->values = {{"minGamePlayToShowAds", "9"}};
        // Declared inside the loop so that it is destroyed before the next case creates its own
        // engine.
        engine::test::Harness run;
        run.BuildScene("S", [&](engine::Scene& s) {
            auto* f = s.root()->AddChild("F")->AddComponent<FirebaseInit>();
            f->remoteConfig = remote;
            f->checkDependencies = [status = c.status] { return status; };
        });
        run.Step(3);
        // Without the join, the flag checked below could be down merely because the worker had not
        // finished yet.
        FirebaseInit::Instance()->OnDestroy();  // joins the worker: its answer is in
        EXPECT_EQ(FirebaseInit::isFirebaseInitialized.load(), c.initialised) << c.what;
        EXPECT_FALSE(FirebaseInit::isRemoteConfigFetched) << c.what;
        EXPECT_EQ(FirebaseInit::GetIntValueRemoteConfig("minGamePlayToShowAds"), 4) << c.what;
        if (*c.logged) {
            EXPECT_TRUE(run.log().Contains(c.logged, engine::LogLevel::Error)) << c.what;
        }
    }
    FirebaseInit::ResetRunState();
    // The harnesses of the loop are gone by now, so this one is again the single engine.
    engine::test::Harness run;
    run.BuildScene("S", [&](engine::Scene& s) {
        s.root()->AddChild("F")->AddComponent<FirebaseInit>()->checkDependencies = []() -> DependencyStatus {
            throw std::runtime_error("no services");
        };
    });
    run.Step(3);
    FirebaseInit::Instance()->OnDestroy();
    // An exception from the check is caught and its text logged after the colon; the run then goes
    // on uninitialised, as with a missing dependency.
    EXPECT_TRUE(run.log().Contains("Check firebase dependencies:no services", engine::LogLevel::Error));
    EXPECT_FALSE(FirebaseInit::isFirebaseInitialized);
    FirebaseInit::ResetRunState();
}

TEST_F(FirebaseInitTest, OnTheEditorEveryReadLogsItsDefault) {
    h.BuildScene(
        "S", [&](engine::Scene& s) { s.root()->AddChild("F")->AddComponent<FirebaseInit>()->editorPlatform = true; });
    // The read comes straight after the scene is built, and no remote service is set by the test,
    // so 120 is the table's default.
    EXPECT_EQ(FirebaseInit::GetIntValueRemoteConfig("delayBetweenAds"), 120);
    EXPECT_TRUE(h.log().Contains("Remote Config: 120"));
}

}  // namespace
}  // namespace kestrune::test
