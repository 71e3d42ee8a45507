// The services' product settings (see ServiceSettings.h).
#include "services/ServiceSettings.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "services/HttpRemoteConfig.h"

namespace kestrune {

namespace {

using Json = nlohmann::json;

// Reads the members of one object of the file; every problem names the member and keeps its
// default.
class SettingsReader {
public:
    // The reader keeps a reference to the JSON object but its own copy of `where`, so the parsed
    // document must outlive it.
    SettingsReader(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

    // A number within min … max (a whole one for integer fields).
    template <typename T>
    void Number(const char* key, T& into, double min, double max) {
        // An absent member is no error: the field silently keeps the default it came with.
        const Json* v = Member(key);
        if (!v) return;
        constexpr bool kWhole = std::is_integral_v<T>;
        // For a whole field 3.0 is a wrong type, as the parser stores it as a real; a real field
        // takes 3 as well as 3.0. Booleans and quoted numbers are refused for both.
        if (kWhole ? !v->is_number_integer() : !v->is_number()) return WrongType(key);
        // Compared before any conversion: 1e13 must not arrive as some smaller number, nor
        // 2000000000 as a count of files to rotate.
        bool inRange = false;
        // This must come before the signed test, since is_number_integer is true for unsigned
        // values too. Read as a signed 64-bit number, 18446744073709551615 would turn into -1.
        if (v->is_number_unsigned()) {
            const auto n = static_cast<double>(v->get<std::uint64_t>());
            inRange = n >= min && n <= max;
        } else if (v->is_number_integer()) {
            const auto n = v->get<std::int64_t>();
            inRange = static_cast<double>(n) >= min && static_cast<double>(n) <= max;
        } else {
            const double d = v->get<double>();
            inRange = d >= min && d <= max;
        }
        if (!inRange) {
            engine::Log::Error("{}: \"{}\" is {}, outside {} … {}; its default {} is kept", where_, key, v->dump(), min,
                               max, into);
            return;
        }
        // Nothing here checks the limits of T itself, so the min and max a caller passes must fit
        // the field's type.
        into = v->get<T>();
    }

    // A text of at most `maxBytes`; `check` says what is wrong with it, or nothing.
    void Text(const char* key, std::string& into, std::size_t maxBytes,
              std::string (*check)(const std::string&) = nullptr) {
        const Json* v = Member(key);
        if (!v) return;
        if (!v->is_string()) return WrongType(key);
        const std::string& text = v->get_ref<const std::string&>();
        // The length, in bytes rather than characters, is tested first, so `check` is not run on
        // an overlong text.
        std::string problem = text.size() > maxBytes ? fmt::format("is longer than {} bytes", maxBytes)
                              : check                ? check(text)
                                                     : std::string();
        if (!problem.empty()) {
            engine::Log::Error("{}: \"{}\" {}; its default is kept", where_, key, problem);
            return;
        }
        into = text;
    }

    // A list of at most `maxCount` texts of at most `maxBytes` each.
    void Texts(const char* key, std::vector<std::string>& into, std::size_t maxCount, std::size_t maxBytes) {
        const Json* v = Member(key);
        if (!v) return;
        bool ok = v->is_array();
        // A value that is no array leaves `ok` false from the start, and the short circuit then
        // keeps its entries from being tested.
        for (const Json& e : *v) ok = ok && e.is_string();
        if (!ok) return WrongType(key);
        bool fits = v->size() <= maxCount;
        // get_ref throws on an entry that is not a string, so the type test above has to return
        // first.
        for (const Json& e : *v) fits = fits && e.get_ref<const std::string&>().size() <= maxBytes;
        if (!fits) {
            engine::Log::Error(
                "{}: \"{}\" holds more than {} entries or an entry longer than {} bytes; its default "
                "is kept",
                where_, key, maxCount, maxBytes);
            return;
        }
        // The list is taken whole or not at all: one bad entry keeps the full default. An empty
        // array is valid and clears the list.
        into = v->get<std::vector<std::string>>();
    }

private:
    [[nodiscard]] const Json* Member(const char* key) const {
        // If the section is a number or a list instead of an object, each lookup finds nothing and
        // the defaults stay.
        if (!object_.is_object()) return nullptr;
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    void WrongType(const char* key) const {
        engine::Log::Error("{}: \"{}\" has the wrong type; its default is kept", where_, key);
    }

    const Json& object_;
    std::string where_;
};

std::string HttpAddressProblem(const std::string& url) {
    if (url.empty() || url.starts_with("http://") || url.starts_with("https://")) return {};
    return "is not an http:// or https:// address";
}

// The rating popups format it with the package id at every tap: a format that throws there
// ("{1}", "{") is refused here.
std::string StorePageProblem(const std::string& format) {
    try {
        (void)fmt::format(fmt::runtime(format), "com.kestrune.tiles");
        return {};
    } catch (const fmt::format_error& e) {
        return fmt::format("is no format of one argument ({})", e.what());
    }
}

constexpr std::size_t kAddressBytes = 2048;
constexpr std::size_t kNameBytes = 256;

}  // namespace

// Starts from the defaults and overwrites the members that pass their checks, so one bad member
// does not cost the others their values.
ServiceSettings ServiceSettings::FromJsonText(const std::string& text, const std::string& fileName) {
    ServiceSettings s;
    // With exceptions turned off, broken JSON comes back as a discarded value, which is handled
    // like a document that is no object.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error("{}: not a JSON object; the services use their defaults", fileName);
        return s;
    }
    // A file without this section is valid and logs nothing. The test also keeps j["services"]
    // from adding a null member.
    if (!j.contains("services")) return s;
    const Json& services = j["services"];
    SettingsReader read(services, fileName + " services");
    read.Text("remoteConfigUrl", s.remoteConfigUrl, kAddressBytes, HttpAddressProblem);
    read.Number("remoteConfigTimeoutSeconds", s.remoteConfigTimeoutSeconds, HttpRemoteConfig::kMinTimeoutSeconds,
                HttpRemoteConfig::kMaxTimeoutSeconds);
    read.Text("analyticsUploadUrl", s.analyticsUploadUrl, kAddressBytes, HttpAddressProblem);
    // From 1 KiB to 1 GiB, both ends included; 1 << 30 is exact as a double, so the comparison
    // does not round at the limit.
    read.Number("analyticsFileLimitBytes", s.analyticsFileLimitBytes, 1024, 1 << 30);
    read.Number("analyticsFilesKept", s.analyticsFilesKept, 0, 100);
    read.Text("feedbackMail", s.feedbackMail, kNameBytes);
    read.Text("storePageFormat", s.storePageFormat, kAddressBytes, StorePageProblem);
    // The two lists are checked separately, so one can keep its default while the other is
    // replaced.
    read.Texts("moreGameIds", s.moreGameIds, 20, kNameBytes);
    read.Texts("moreGamePictures", s.moreGamePictures, 20, kAddressBytes);
    // `services` is const, and operator[] on a const object must not be given a missing key, so
    // the test has to come first.
    if (services.contains("ads")) {
        SettingsReader ads(services["ads"], fileName + " services.ads");
        ads.Text("appKeyAndroid", s.ads.appKeyAndroid, kNameBytes);
        ads.Text("appKeyIos", s.ads.appKeyIos, kNameBytes);
        ads.Text("testSuiteAppId", s.ads.testSuiteAppId, kNameBytes);
        ads.Number("fillRate", s.ads.fillRate, 0, 1);
        ads.Number("initSeconds", s.ads.initSeconds, 0, 3600);
        ads.Number("loadSeconds", s.ads.loadSeconds, 0, 3600);
        ads.Number("retrySeconds", s.ads.retrySeconds, 0, 3600);
        ads.Number("interstitialSeconds", s.ads.interstitialSeconds, 0, 600);
        ads.Number("rewardedSeconds", s.ads.rewardedSeconds, 0, 600);
    }
    return s;
}

std::string ServiceSettings::AnalyticsUploadUrl() const {
    // The environment variable wins over the file whenever it is set. Set but empty, it passes the
    // check and returns an empty address, overriding the one in the file.
    const char* url = std::getenv("KESTRUNE_ANALYTICS_URL");
    if (!url) return analyticsUploadUrl;
    // Checked as the file's address is; never written out, it may carry a password.
    if (const std::string problem = HttpAddressProblem(url); !problem.empty()) {
        engine::Log::Error("KESTRUNE_ANALYTICS_URL {}; the events are not uploaded", problem);
        // A refused variable does not fall back to the file's address, so events do not go
        // somewhere the person who set it did not choose.
        return {};
    }
    return url;
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& configFile) {
    std::string text;
    // The read is given a limit of 1 MiB (1 << 20 bytes). A failed read is only a warning, and the
    // caller still gets a complete set of defaults.
    const engine::FileReadResult read = engine::ReadRegularFile(configFile, text, 1u << 20);
    if (!read.ok()) {
        engine::Log::Warning("{}: {}; the services use their defaults", configFile.string(), read.error);
        return {};
    }
    return FromJsonText(text, configFile.string());
}

}  // namespace kestrune
