// Hostile service settings and remote values through the real loaders: each value out of its
// range is logged with its key and never reaches the game (the default stands), a time-out that
// would mean "no time-out" still ends the fetch of a server that never answers, and a cache
// from the future or with an impossible time is stale. Runs in the sanitizer build too, where
// an out-of-range conversion (1e300 seconds as milliseconds) or an overflowing age aborts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <future>
#include <limits>

#include <nlohmann/json.hpp>

#include "ConfigServer.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "services/FirebaseInit.h"
#include "services/HttpRemoteConfig.h"
#include "services/RemoteValueRanges.h"
#include "services/ServiceSettings.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Each row puts one bad value into an otherwise empty settings text and loads it. The field must
// equal that of a default-constructed ServiceSettings, and exactly one error must name the key.
TEST(HostileServiceSettings, OutOfRangeValuesAreLoggedWithTheirKeyAndKeepTheirDefault) {
    const ServiceSettings defaults;
    struct Case {
        const char* key;  // "ads.x" for the ads object
        const char* value;
        // Looks only at the field the row is about, by comparing it with `defaults`, so a changed
        // default needs no change here.
        std::function<bool(const ServiceSettings&)> kept;
    };
    auto timeout = [&](const ServiceSettings& s) {
        return s.remoteConfigTimeoutSeconds == defaults.remoteConfigTimeoutSeconds;
    };
    auto kept = [&](const ServiceSettings& s) { return s.analyticsFilesKept == defaults.analyticsFilesKept; };
    auto limit = [&](const ServiceSettings& s) {
        return s.analyticsFileLimitBytes == defaults.analyticsFileLimitBytes;
    };
    auto fill = [&](const ServiceSettings& s) { return s.ads.fillRate == defaults.ads.fillRate; };
    auto init = [&](const ServiceSettings& s) { return s.ads.initSeconds == defaults.ads.initSeconds; };
    auto shown = [&](const ServiceSettings& s) {
        return s.ads.interstitialSeconds == defaults.ads.interstitialSeconds;
    };
    auto store = [&](const ServiceSettings& s) { return s.storePageFormat == defaults.storePageFormat; };
    auto url = [&](const ServiceSettings& s) { return s.remoteConfigUrl == defaults.remoteConfigUrl; };
    auto games = [&](const ServiceSettings& s) { return s.moreGameIds == defaults.moreGameIds; };
    std::string manyGames = "[";
    // Makes 21 distinct ids, com.x.g0 to com.x.g20. The list must be refused as a whole and not
    // cut short, as the row compares it with the default list.
    for (int i = 0; i < 21; ++i) manyGames += std::string(i ? "," : "") + "\"com.x.g" + std::to_string(i) + "\"";
    manyGames += "]";
    // The values are raw JSON text, so the spelling matters: 10000000000000 is parsed as an
    // integer and 1e13 as a floating-point number, and "3" in quotes is a string. 2000000000 still
    // fits an int, so only a range check can refuse it, while 18446744073709551615 is the largest
    // unsigned 64-bit number and would turn into -1 if read as signed.
    const Case cases[] = {
        {"remoteConfigTimeoutSeconds", "1e300", timeout},
        {"remoteConfigTimeoutSeconds", "0", timeout},
        {"remoteConfigTimeoutSeconds", "-1", timeout},
        {"remoteConfigTimeoutSeconds", "1e-9", timeout},
        {"remoteConfigTimeoutSeconds", "61", timeout},
        {"remoteConfigTimeoutSeconds", "\"3\"", timeout},
        {"analyticsFilesKept", "2000000000", kept},
        {"analyticsFilesKept", "10000000000000", kept},  // once cut to 32 bits without a word
        {"analyticsFilesKept", "1e13", kept},
        {"analyticsFilesKept", "-1", kept},
        {"analyticsFilesKept", "18446744073709551615", kept},
        {"analyticsFileLimitBytes", "0", limit},
        {"analyticsFileLimitBytes", "10000000000000", limit},
        {"ads.fillRate", "1.5", fill},
        {"ads.fillRate", "-0.1", fill},
        {"ads.initSeconds", "1e300", init},
        {"ads.interstitialSeconds", "-1", shown},
        {"ads.interstitialSeconds", "1e9", shown},
        {"storePageFormat", "\"https://store.example/{1}\"", store},
        {"storePageFormat", "\"https://store.example/{\"", store},
        {"remoteConfigUrl", "\"file:///etc/passwd\"", url},
        {"moreGameIds", manyGames.c_str(), games},
    };
    for (const Case& c : cases) {
        const std::string key = c.key;
        const bool ads = key.starts_with("ads.");
        // "ads.fillRate" with 1.5 becomes {"services": {"ads": {"fillRate": 1.5}}}; a key without
        // the prefix goes straight into "services". The log is searched for the bare member name,
        // without "ads.".
        const std::string member = ads ? key.substr(4) : key;
        const std::string object = "{\"" + member + "\": " + c.value + "}";
        const std::string text = std::string("{\"services\": ") + (ads ? "{\"ads\": " + object + "}" : object) + "}";
        // A new capture for each row, so the count of 1 below cannot include an error from an
        // earlier row.
        engine::ScopedLogCapture log;
        const ServiceSettings s = ServiceSettings::FromJsonText(text, "config.json");
        EXPECT_TRUE(c.kept(s)) << key << " = " << c.value;
        EXPECT_EQ(log.sink().Count("\"" + member + "\"", engine::LogLevel::Error), 1) << key << " = " << c.value;
    }

    // Values within their ranges are read as they stand, without a word.
    engine::ScopedLogCapture log;
    // Zero is a valid fill rate and a valid interstitial length, though -0.1 and -1 are refused
    // above; for the time-out zero is refused as well.
    const ServiceSettings s = ServiceSettings::FromJsonText(
        R"({"services": {"remoteConfigTimeoutSeconds": 0.5, "analyticsFilesKept": 100, "analyticsFileLimitBytes": 4096,
            "storePageFormat": "https://store.example/{0}", "remoteConfigUrl": "https://values.example/v",
            "ads": {"fillRate": 0, "initSeconds": 3600, "interstitialSeconds": 0}}})",
        "config.json");
    EXPECT_EQ(s.remoteConfigTimeoutSeconds, 0.5);
    EXPECT_EQ(s.analyticsFilesKept, 100);
    EXPECT_EQ(s.analyticsFileLimitBytes, 4096u);
    EXPECT_EQ(s.storePageFormat, "https://store.example/{0}");
    EXPECT_EQ(s.remoteConfigUrl, "https://values.example/v");
    EXPECT_EQ(s.ads.fillRate, 0);
    EXPECT_EQ(s.ads.initSeconds, 3600);
    EXPECT_EQ(s.ads.interstitialSeconds, 0);
    EXPECT_EQ(log.sink().Count("", engine::LogLevel::Error), 0);
}

// Gives each test an empty directory for the cache file and captures the log from before the
// service is made, as some warnings come from its constructor.
class HostileRemoteValues : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side apart; the directory is cleared
    // first in case an ended process with the same id left one behind.
    HostileRemoteValues() : dir(fs::temp_directory_path() / ("kestrune-hostile-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HostileRemoteValues() override { fs::remove_all(dir); }
    // Every service made here uses the same cache file, so a test can write that file first and
    // then see what a new service makes of it.
    HttpRemoteConfig Service(const std::string& url, double timeout = 2.0) {
        return HttpRemoteConfig(url, cache(), timeout);
    }
    [[nodiscard]] fs::path cache() const { return dir / "remote-config.json"; }

    fs::path dir;
    engine::ScopedLogCapture log;
};

TEST_F(HostileRemoteValues, TimeOutsThatMeanNoTimeOutStillEndAFetchFromAServerThatNeverAnswers) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // These services are only constructed and never fetch, so nothing is asked of the address. NaN
    // is in the list because every ordered comparison with it is false: a check written as "below
    // the minimum or above the maximum" would let it through.
    for (const double t : {1e300, 0.0, -1.0, 1e-9, nan, inf, -inf}) {
        // The fixture's capture lasts for the whole test; without clearing it, the first value's
        // warning would satisfy the check for all the later ones.
        log.sink().Clear();
        const HttpRemoteConfig s = Service("http://127.0.0.1:9/config", t);
        EXPECT_EQ(s.timeoutSeconds(), HttpRemoteConfig::kDefaultTimeoutSeconds) << t;
        EXPECT_TRUE(log.sink().Contains("is outside 0.1 … 60 s")) << t;
    }
    // Within 0.1 … 60 s, so it is kept exactly and not replaced or rounded.
    EXPECT_EQ(Service("", 0.25).timeoutSeconds(), 0.25);

    // Against a server that accepts and never answers, every fetch ends with the defaults; before,
    // 0 and 1e-9 waited for ever and 1e300 was no number of milliseconds at all.
    ConfigServer server;
    // Set before the first fetch starts, so no request can slip through and be answered.
    server.hold = true;
    std::vector<std::future<RemoteConfigService::FetchStatus>> fetches;
    // Each fetch blocks its own thread, so the three time-outs run side by side and the test can
    // give up waiting for one that hangs.
    for (const double t : {0.0, 1e-9, 1e300})
        fetches.push_back(std::async(std::launch::async, [url = server.url(), t, this] {
            HttpRemoteConfig s(url, dir / ("cache-" + std::to_string(t)), t);
            return s.Fetch(std::chrono::seconds(0));
        }));
    for (auto& f : fetches) {
        ASSERT_EQ(f.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the fetch hangs";
        // Failure, as there is neither an answer nor a cache to fall back on; with a cache file in
        // place a failed request still ends in Success, as the last test of this fixture shows.
        EXPECT_EQ(f.get(), RemoteConfigService::FetchStatus::Failure);
    }
}

TEST_F(HostileRemoteValues, AnswersOutOfRangeAreIgnoredLoggedAndNeverCached) {
    ConfigServer server;
    // 65537 characters, one more than 64 KiB.
    const std::string longText(64 * 1024 + 1, 'x');
    // 2147483647 fits a 32-bit int, so it is the key's range and not the type that refuses it;
    // "lots" is no number at all. The bad values share one answer with good ones, which must still
    // get through.
    server.Answer(200, Json{{"usedTileTypeCountAddition", 2147483647},
                            {"usedTileTypeCountMultiplier", 1e9},
                            {"delayBetweenAds", -1},
                            {"minGamePlayToShowAds", "lots"},
                            {"interstitial_delay", 6442450943},  // cut to 32 bits: 2147483647
                            {"cross_promption", longText},
                            {"interstitial_start_at", 4294967301},  // cut to 32 bits: 5, in range
                            {"somethingElse", 1e300}}
                           .dump());
    const char* dropped[] = {"usedTileTypeCountAddition", "usedTileTypeCountMultiplier", "delayBetweenAds",
                             "minGamePlayToShowAds",      "interstitial_delay",          "cross_promption"};
    {
        // The inner block ends the service before the cache file is read, so the text checked
        // below is what a later start would find.
        HttpRemoteConfig s = Service(server.url());
        // A maximum age of zero makes no cache fresh, as a cache's age must be below the maximum,
        // so this always asks the server.
        ASSERT_EQ(s.Fetch(std::chrono::seconds(0)), RemoteConfigService::FetchStatus::Success);
        ASSERT_TRUE(s.Activate());
        for (const char* key : dropped) {
            EXPECT_FALSE(s.GetValue(key)) << key;
            // Exactly one warning for each key, and it must say that the value came from the
            // server's answer and not from the cache.
            EXPECT_EQ(
                log.sink().Count(std::string("\"") + key + "\" in the server's answer", engine::LogLevel::Warning), 1)
                << key;
        }
        // 4294967301 is 2^32 + 5. All its digits must come back; "5" would mean it was cut to 32
        // bits on the way.
        EXPECT_EQ(s.GetValue("interstitial_start_at"), "4294967301");
        EXPECT_EQ(s.GetValue("somethingElse"), "1e+300") << "keys nobody reads pass unchecked";
    }
    std::string text;
    ASSERT_TRUE(engine::ReadRegularFile(cache(), text).ok());
    for (const char* key : dropped) EXPECT_EQ(text.find(key), std::string::npos) << key << " was cached";
    // Shows that the file does hold the accepted values; without this an empty cache would pass
    // the checks above.
    EXPECT_NE(text.find("interstitial_start_at"), std::string::npos);
}

// The cache says 77 and the server 45, so the value shows which one was used, and the server's
// request count confirms it. Fetch gives Success either way and cannot tell them apart.
TEST_F(HostileRemoteValues, ACacheFromTheFutureOrWithAnImpossibleTimeIsStale) {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    ConfigServer server;
    server.Answer(200, R"({"delayBetweenAds": 45})");
    struct Case {
        const char* what;
        // Text and not a number, so that a row can write a time that no std::int64_t holds.
        std::string fetchedAt;
        bool fresh;
    };
    const Case cases[] = {
        {"a minute ago", std::to_string(now - 60), true},
        {"a day ahead (a clock set back)", std::to_string(now + 86400), false},
        {"INT64_MIN", "-9223372036854775808", false},
        {"INT64_MAX", "9223372036854775807", false},
        {"beyond 64 signed bits", "18446744073709551615", false},
        {"before the epoch", "-1", false},
    };
    for (const Case& c : cases) {
        // Written anew for each row, since a stale row ends with the server's answer in the cache.
        ASSERT_TRUE(engine::WriteFileAtomically(
            cache(), "{\"fetchedAt\": " + c.fetchedAt + ", \"values\": {\"delayBetweenAds\": 77}}"));
        // The server counts over all the rows, so only the difference belongs to this one.
        const int before = server.requests;
        HttpRemoteConfig s = Service(server.url());
        ASSERT_EQ(s.Fetch(std::chrono::hours(3)), RemoteConfigService::FetchStatus::Success) << c.what;
        ASSERT_TRUE(s.Activate());
        EXPECT_EQ(server.requests - before, c.fresh ? 0 : 1) << c.what;
        EXPECT_EQ(s.GetValue("delayBetweenAds"), c.fresh ? "77" : "45") << c.what;
    }
    // The same rule without file or server: the smallest possible time, one second before the
    // epoch, and one second ahead of now.
    for (const std::int64_t at : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}, now + 1})
        EXPECT_FALSE(HttpRemoteConfig::IsFresh(at, now, std::chrono::hours(3))) << at;
    // Here the present is the impossible time: taking `now` from the smallest 64-bit number would
    // overflow, so IsFresh must answer without relying on that difference.
    EXPECT_FALSE(HttpRemoteConfig::IsFresh(now, std::numeric_limits<std::int64_t>::min(), std::chrono::hours(3)));
    // Three hours are 10800 s: an age of 10799 s is fresh and one of exactly 10800 s is not.
    EXPECT_TRUE(HttpRemoteConfig::IsFresh(now - 10799, now, std::chrono::hours(3)));
    EXPECT_FALSE(HttpRemoteConfig::IsFresh(now - 10800, now, std::chrono::hours(3)));
}

// The cache's time is one second after the epoch, so it is long stale, yet it is used when the
// server cannot be reached. The range check must therefore hold for cached values too, and one bad
// value must not take the good one beside it along.
TEST_F(HostileRemoteValues, ACachedValueOutOfRangeIsDroppedAsTheCacheIsRead) {
    ASSERT_TRUE(engine::WriteFileAtomically(
        cache(), R"({"fetchedAt": 1, "values": {"usedTileTypeCountAddition": "2147483647", "delayBetweenAds": 30}})"));
    HttpRemoteConfig s = Service("http://127.0.0.1:9/config", 0.5);  // down: the cache is all there is
    ASSERT_EQ(s.Fetch(std::chrono::seconds(0)), RemoteConfigService::FetchStatus::Success);
    ASSERT_TRUE(s.Activate());
    EXPECT_FALSE(s.GetValue("usedTileTypeCountAddition"));
    EXPECT_EQ(s.GetValue("delayBetweenAds"), "30");
    EXPECT_TRUE(log.sink().Contains("\"usedTileTypeCountAddition\" in the cached values is 2147483647, outside"));
}

// Keeps the two tables in step: a default added without a range, or with one of the wrong kind,
// fails here with its key.
TEST(RemoteValueRangesTest, EveryKeyHasARangeHoldingItsDefault) {
    for (const auto& [key, value] : FirebaseInit::defaultValues()) {
        // Find gives null for a key it does not know, so this is asserted before `r->integer` is
        // read.
        const RemoteValueRanges::Range* r = RemoteValueRanges::Find(key);
        ASSERT_TRUE(r) << key;
        // Problem takes the value as text, the form in which remote values arrive, so integer
        // defaults are written out first. An empty answer means nothing is wrong.
        const std::string text = std::holds_alternative<std::int64_t>(value)
                                     ? std::to_string(std::get<std::int64_t>(value))
                                     : std::get<std::string>(value);
        EXPECT_EQ(RemoteValueRanges::Problem(key, text), "") << key;
        EXPECT_EQ(r->integer, std::holds_alternative<std::int64_t>(value)) << key;
    }
    // Every default has been found in the table, so with equal sizes no range is left over for a
    // key without a default, as long as neither names a key twice.
    EXPECT_EQ(RemoteValueRanges::Table().size(), FirebaseInit::defaultValues().size());
}

}  // namespace
}  // namespace kestrune::test
