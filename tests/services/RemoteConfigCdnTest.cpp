// The remote values as a good client of a CDN, against a local cpp-httplib server that counts
// its requests, reads their conditional headers and answers 304 when nothing changed: the
// answer's max-age (within bounds) instead of the fixed interval, If-None-Match /
// If-Modified-Since from the cache, a 304 that keeps the cached values, a cache of the address's
// own, the User-Agent, and no redirect from https to http.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "services/GameVersion.h"
#include "services/HttpRemoteConfig.h"
#include "tests/support/TempFiles.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModified = "Wed, 21 Oct 2026 07:28:00 GMT";

// A CDN's edge for one document: its values, version (the ETag) and Cache-Control, a 304 when
// the request's If-None-Match names the version it has.
class Cdn {
public:
    Cdn() {
        server_.Get(R"(/(a|b)/values)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++requests;
            Seen seen{req.get_header_value("If-None-Match"), req.get_header_value("If-Modified-Since"),
                      req.get_header_value("User-Agent")};
            last = seen;
            if (!cacheControl.empty()) res.set_header("Cache-Control", cacheControl);
            res.set_header("ETag", etag);
            res.set_header("Last-Modified", kModified);
            if (seen.ifNoneMatch == etag) {
                res.status = 304;
                return;
            }
            res.set_content(req.matches[1] == "a" ? body : R"({"delayBetweenAds": 45})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~Cdn() {
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string url(const char* document = "a") const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + document + "/values";
    }
    void Publish(std::string values, std::string version) {
        std::lock_guard lock(mutex_);
        body = std::move(values);
        etag = std::move(version);
    }

    struct Seen {
        std::string ifNoneMatch, ifModifiedSince, userAgent;
    };
    std::atomic<int> requests{0};
    Seen last;
    std::string cacheControl;

private:
    httplib::Server server_;
    std::mutex mutex_;
    std::string body = R"({"delayBetweenAds": 90})";
    std::string etag = "\"v1\"";
    int port_ = 0;
    std::thread thread_;
};

class RemoteConfigCdn : public ::testing::Test {
protected:
    // A run of the game at `now` seconds: a fetch with the usual 3-hour expiration, activated;
    // the value of delayBetweenAds it leaves in use.
    std::optional<std::string> RunAt(std::int64_t now, const std::string& url) {
        HttpRemoteConfig s(url, cacheFile, 2.0);
        s.clock = [now] { return now; };
        if (s.Fetch(std::chrono::hours(3)) != RemoteConfigService::FetchStatus::Success) return std::nullopt;
        EXPECT_TRUE(s.Activate());
        return s.GetValue("delayBetweenAds");
    }

    TempDir dir;
    fs::path cacheFile = dir / "remote-config.json";
    const std::int64_t t0 = 1798000000;
    Cdn cdn;
    engine::ScopedLogCapture log;
};

TEST_F(RemoteConfigCdn, ConditionalRequestsAndA304KeepTheCache) {
    cdn.cacheControl = "public, max-age=600";
    EXPECT_EQ(RunAt(t0, cdn.url()), "90");
    EXPECT_EQ(cdn.requests, 1);
    EXPECT_EQ(cdn.last.ifNoneMatch, "") << "nothing cached yet: an unconditional request";
    EXPECT_EQ(cdn.last.userAgent, std::string("KestruneTiles/") + GameVersion());
    // Within the answer's max-age nothing is asked.
    EXPECT_EQ(RunAt(t0 + 599, cdn.url()), "90");
    EXPECT_EQ(cdn.requests, 1);
    // Past it: asked with the validators, answered 304, the cache kept and fresh again.
    EXPECT_EQ(RunAt(t0 + 700, cdn.url()), "90");
    EXPECT_EQ(cdn.requests, 2);
    EXPECT_EQ(cdn.last.ifNoneMatch, "\"v1\"");
    EXPECT_EQ(cdn.last.ifModifiedSince, kModified);
    EXPECT_EQ(RunAt(t0 + 1299, cdn.url()), "90");
    EXPECT_EQ(cdn.requests, 2) << "the 304 renewed the cache's time";
    // A new version: the next stale fetch gets it whole.
    cdn.Publish(R"({"delayBetweenAds": 30})", "\"v2\"");
    EXPECT_EQ(RunAt(t0 + 1301, cdn.url()), "30");
    EXPECT_EQ(cdn.requests, 3);
    EXPECT_EQ(cdn.last.ifNoneMatch, "\"v1\"");
    EXPECT_EQ(RunAt(t0 + 2000, cdn.url()), "30");
    EXPECT_EQ(cdn.last.ifNoneMatch, "\"v2\"");
    EXPECT_FALSE(log.sink().Contains("could not fetch"));
}

TEST_F(RemoteConfigCdn, TheAnswersMaxAgeHoldsWithinBoundsInsteadOfTheFixedInterval) {
    struct Case {
        const char* cacheControl;
        std::int64_t stillFresh;  // seconds after the fetch at which nothing is asked
        std::int64_t stale;       // and at which the server is asked
    };
    for (const Case& c : {
             Case{"max-age=120", 119, 120},
             Case{"max-age=0", 59, 60},  // the lower bound: not at every start
             Case{"no-cache", 59, 60},
             Case{"max-age=31536000", 86399, 86400},  // a year: a day at most
             Case{"max-age=99999999999999999999", 86399, 86400},
             Case{"", 3 * 3600 - 1, 3 * 3600},  // none: the fixed 3 hours
             Case{"max-age=oops", 3 * 3600 - 1, 3 * 3600},
             Case{"private, MAX-AGE=\"300\"", 299, 300},
         }) {
        fs::remove(cacheFile);
        cdn.cacheControl = c.cacheControl;
        cdn.requests = 0;
        ASSERT_EQ(RunAt(t0, cdn.url()), "90") << c.cacheControl;
        EXPECT_EQ(RunAt(t0 + c.stillFresh, cdn.url()), "90");
        EXPECT_EQ(cdn.requests, 1) << c.cacheControl << ": fresh at " << c.stillFresh;
        EXPECT_EQ(RunAt(t0 + c.stale, cdn.url()), "90");
        EXPECT_EQ(cdn.requests, 2) << c.cacheControl << ": stale at " << c.stale;
    }
}

TEST_F(RemoteConfigCdn, TheCacheBelongsToItsAddress) {
    EXPECT_NE(HttpRemoteConfig::CacheFileFor(dir.path(), cdn.url("a")),
              HttpRemoteConfig::CacheFileFor(dir.path(), cdn.url("b")));
    EXPECT_EQ(HttpRemoteConfig::CacheFileFor(dir.path(), cdn.url("a")).filename().string().rfind("remote-config-", 0),
              0u);
    // One file for both, to show the check inside it too: a new address is asked at once,
    // however fresh the other's values.
    EXPECT_EQ(RunAt(t0, cdn.url("a")), "90");
    EXPECT_EQ(RunAt(t0 + 10, cdn.url("b")), "45");
    EXPECT_EQ(cdn.requests, 2);
    EXPECT_EQ(cdn.last.ifNoneMatch, "") << "the other address's validators are not sent";
    const std::string text = ReadFile(cacheFile);
    EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << "the cache names the address by a hash only";
    // The address changed to one that is down: its own defaults, never the old address's values.
    EXPECT_EQ(RunAt(t0 + 20, "http://127.0.0.1:9/values"), std::nullopt);
    EXPECT_TRUE(log.sink().Contains("the built-in defaults stay in use"));
}

TEST_F(RemoteConfigCdn, NoRedirectFromHttpsToHttp) {
    const std::string fixtures = KESTRUNE_TEST_FIXTURES;
    httplib::SSLServer secure((fixtures + "/loopback-cert.pem").c_str(), (fixtures + "/loopback-key.pem").c_str());
    const std::string downgrade = cdn.url();
    secure.Get("/values", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(downgrade); });
    const int port = secure.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { secure.listen_after_bind(); });
    while (!secure.is_running()) std::this_thread::yield();
    ::setenv("SSL_CERT_FILE", (fixtures + "/loopback-cert.pem").c_str(), 1);
    const char* bundle = std::getenv("CURL_CA_BUNDLE");
    const std::optional<std::string> savedBundle = bundle ? std::optional<std::string>(bundle) : std::nullopt;
    ::unsetenv("CURL_CA_BUNDLE");
    EXPECT_EQ(RunAt(t0, "https://127.0.0.1:" + std::to_string(port) + "/values"), std::nullopt);
    EXPECT_EQ(cdn.requests, 0) << "the plain server was never asked";
    EXPECT_TRUE(log.sink().Contains("a redirect from https to http was refused"));
    ::unsetenv("SSL_CERT_FILE");
    if (savedBundle) ::setenv("CURL_CA_BUNDLE", savedBundle->c_str(), 1);
    secure.stop();
    thread.join();
}

}  // namespace
}  // namespace kestrune::test
