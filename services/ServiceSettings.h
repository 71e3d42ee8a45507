// The services' product settings, from the "services" section of Assets/config.json: the
// remote values' address, the analytics files' limits, the ad network's keys, fill rate and
// timings (so a designer can try "no fill" or "slow network"), and the rating links. Missing
// keys keep the defaults below; a key of the wrong type, or outside its range (docs/ASSETS.md:
// a time-out of 0 or 1e300, two billion analytics files to rotate), is logged with its name and
// keeps its default. The game has no other source of these settings (no user file, no
// environment).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {

struct AdNetworkSettings {
    std::string appKeyAndroid;
    std::string appKeyIos;
    std::string testSuiteAppId;
    // Share of load requests that get an ad (0: never, 1: always).
    double fillRate = 1.0;
    double initSeconds = 1.0;
    double loadSeconds = 1.5;
    double retrySeconds = 10.0;
    // How long a house interstitial and a house rewarded video run before they can be closed
    // (an interstitial) or have earned their reward (a video).
    double interstitialSeconds = 3.0;
    double rewardedSeconds = 6.0;
};

struct ServiceSettings {
    // Empty: the remote values are the built-in defaults.
    std::string remoteConfigUrl;
    double remoteConfigTimeoutSeconds = 3.0;
    // The players' events server (a ClickHouse HTTP interface, "http://127.0.0.1:8123"); empty:
    // no upload. The environment's KESTRUNE_ANALYTICS_URL, when set, is taken instead.
    std::string analyticsUploadUrl;
    std::size_t analyticsFileLimitBytes = 1u << 20;
    int analyticsFilesKept = 3;
    AdNetworkSettings ads;
    std::string feedbackMail;
    std::string storePageFormat;
    std::vector<std::string> moreGameIds;
    // The promoted games' pictures (asset paths), in the order of moreGameIds.
    std::vector<std::string> moreGamePictures;

    // Reads `configFile`; problems are logged, the defaults stay for what could not be read.
    [[nodiscard]] static ServiceSettings Load(const std::filesystem::path& configFile);
    [[nodiscard]] static ServiceSettings FromJsonText(const std::string& text, const std::string& fileName);
    // analyticsUploadUrl, or KESTRUNE_ANALYTICS_URL when that is set (an empty one turns the
    // upload off).
    [[nodiscard]] std::string AnalyticsUploadUrl() const;
};

}  // namespace kestrune
