// The services' product settings (see ServiceSettings.h).
#include "services/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace kestrune {

namespace {

using Json = nlohmann::json;

template <typename T>
void Read(const Json& object, const char* key, T& into, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) return;
    const Json& v = object.at(key);
    bool ok = false;
    if constexpr (std::is_same_v<T, std::string>) ok = v.is_string();
    else if constexpr (std::is_same_v<T, double>) ok = v.is_number();
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::size_t>)
        ok = v.is_number_integer() && v.get<long long>() >= 0;
    else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        ok = v.is_array();
        for (const Json& e : v) ok = ok && e.is_string();
    }
    if (!ok) {
        engine::Log::Error("{}: \"{}\" has the wrong type; its default is kept", where, key);
        return;
    }
    into = v.get<T>();
}

}  // namespace

ServiceSettings ServiceSettings::FromJsonText(const std::string& text, const std::string& fileName) {
    ServiceSettings s;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error("{}: not a JSON object; the services use their defaults", fileName);
        return s;
    }
    if (!j.contains("services")) return s;
    const Json& services = j["services"];
    const std::string where = fileName + " services";
    Read(services, "remoteConfigUrl", s.remoteConfigUrl, where);
    Read(services, "remoteConfigTimeoutSeconds", s.remoteConfigTimeoutSeconds, where);
    Read(services, "analyticsUploadUrl", s.analyticsUploadUrl, where);
    Read(services, "analyticsFileLimitBytes", s.analyticsFileLimitBytes, where);
    Read(services, "analyticsFilesKept", s.analyticsFilesKept, where);
    Read(services, "feedbackMail", s.feedbackMail, where);
    Read(services, "storePageFormat", s.storePageFormat, where);
    Read(services, "moreGameIds", s.moreGameIds, where);
    Read(services, "moreGamePictures", s.moreGamePictures, where);
    if (services.contains("ads")) {
        const Json& ads = services["ads"];
        const std::string adsWhere = where + ".ads";
        Read(ads, "appKeyAndroid", s.ads.appKeyAndroid, adsWhere);
        Read(ads, "appKeyIos", s.ads.appKeyIos, adsWhere);
        Read(ads, "testSuiteAppId", s.ads.testSuiteAppId, adsWhere);
        Read(ads, "fillRate", s.ads.fillRate, adsWhere);
        Read(ads, "initSeconds", s.ads.initSeconds, adsWhere);
        Read(ads, "loadSeconds", s.ads.loadSeconds, adsWhere);
        Read(ads, "retrySeconds", s.ads.retrySeconds, adsWhere);
        Read(ads, "interstitialSeconds", s.ads.interstitialSeconds, adsWhere);
        Read(ads, "rewardedSeconds", s.ads.rewardedSeconds, adsWhere);
    }
    return s;
}

std::string ServiceSettings::AnalyticsUploadUrl() const {
    if (const char* url = std::getenv("KESTRUNE_ANALYTICS_URL")) return url;
    return analyticsUploadUrl;
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& configFile) {
    std::string text;
    const engine::FileReadResult read = engine::ReadRegularFile(configFile, text, 1u << 20);
    if (!read.ok()) {
        engine::Log::Warning("{}: {}; the services use their defaults", configFile.string(), read.error);
        return {};
    }
    return FromJsonText(text, configFile.string());
}

}  // namespace kestrune
