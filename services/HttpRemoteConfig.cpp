// Remote values over HTTP (see HttpRemoteConfig.h).
#include "services/HttpRemoteConfig.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <nlohmann/json.hpp>

#include <chrono>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "services/RemoteValueRanges.h"

namespace kestrune {

namespace {

using Json = nlohmann::json;

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    // An answer of values is small; a huge one is garbage and is cut off here.
    constexpr size_t kMaxBody = 1u << 20;
    if (body->size() + size * count > kMaxBody) return 0;
    body->append(data, size * count);
    return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH, ...) are loaded by
// the first fetch, on the services' worker thread, rather than linked: linking them cost every
// start a few milliseconds before the first frame for a fetch that comes later.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    std::string error;  // why it is not there; empty when it is
};

template <typename F>
bool Find(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(::dlsym(lib, name));
    return out != nullptr;
}

// Loaded and initialised once per process (curl_global_init before any handle is made).
const Curl& TheCurl() {
    static const Curl curl = [] {
        Curl c;
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = ::dlerror();
            c.error = std::string("the HTTP client library could not be loaded: ") + (e ? e : "unknown error");
            return c;
        }
        if (!Find(lib, "curl_global_init", c.globalInit) || !Find(lib, "curl_easy_init", c.init) ||
            !Find(lib, "curl_easy_setopt", c.setopt) || !Find(lib, "curl_easy_perform", c.perform) ||
            !Find(lib, "curl_easy_getinfo", c.getinfo) || !Find(lib, "curl_easy_cleanup", c.cleanup) ||
            !Find(lib, "curl_easy_strerror", c.strerror)) {
            c.error = "the HTTP client library lacks a function it should have";
            return c;
        }
        if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.error = "the HTTP client could not start";
        return c;
    }();
    return curl;
}

}  // namespace

std::optional<HttpRemoteConfig::Cache> HttpRemoteConfig::ReadCache() const {
    if (cacheFile_.empty()) return std::nullopt;
    std::string text;
    if (!engine::ReadRegularFile(cacheFile_, text, 1u << 20).ok()) return std::nullopt;
    return ParseCache(text);
}

void HttpRemoteConfig::WriteCache(const Cache& cache) const {
    if (cacheFile_.empty()) return;
    Json j = {{"fetchedAt", cache.fetchedAt}, {"values", cache.values}};
    std::string error;
    if (!engine::WriteFileAtomically(cacheFile_, j.dump(2) + "\n", &error))
        engine::Log::Warning("Remote Config: the fetched values are not cached: {}", error);
}

bool HttpRemoteConfig::Download(std::string& body, std::string& why) {
    const Curl& api = TheCurl();
    if (!api.error.empty()) {
        why = api.error;
        return false;
    }
    CURL* curl = api.init();
    if (!curl) {
        why = "the HTTP client could not start";
        return false;
    }
    char error[CURL_ERROR_SIZE] = {};
    api.setopt(curl, CURLOPT_URL, url_.c_str());
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000));
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000));
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.setopt(curl, CURLOPT_MAXREDIRS, 3L);
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    api.setopt(curl, CURLOPT_WRITEDATA, &body);
    api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    api.setopt(curl, CURLOPT_XFERINFODATA, &cancelled_);
    api.setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = api.perform(curl);
    long status = 0;
    api.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api.cleanup(curl);
    if (code != CURLE_OK) {
        // The error text may repeat the address; the code's own description never does.
        why = api.strerror(code);
        return false;
    }
    if (status != 200) {
        why = "the server answered " + std::to_string(status);
        return false;
    }
    return true;
}

RemoteConfigService::FetchStatus HttpRemoteConfig::Fetch(std::chrono::seconds cacheExpiration) {
    std::optional<Cache> cache = ReadCache();
    auto keep = [&](std::map<std::string, std::string> values) {
        std::lock_guard lock(mutex_);
        fetched_ = std::move(values);
    };
    if (url_.empty()) {
        engine::Log::Info("Remote Config: no address is set; the built-in defaults apply");
        return FetchStatus::Failure;
    }
    if (cache && IsFresh(cache->fetchedAt, NowSeconds(), cacheExpiration)) {
        keep(cache->values);
        return FetchStatus::Success;
    }
    std::string body, why;
    std::optional<std::map<std::string, std::string>> values;
    if (Download(body, why)) {
        values = ParseValues(body);
        if (!values) why = "the answer is not a JSON object of values";
        else RemoteValueRanges::DropOutOfRange(*values, "the server's answer");
    }
    if (values) {
        WriteCache({NowSeconds(), *values});
        keep(std::move(*values));
        return FetchStatus::Success;
    }
    const std::string host = HostOf(url_);
    if (cache) {
        engine::Log::Warning("Remote Config: could not fetch from {} ({}); the values cached before stay in use", host,
                             why);
        keep(std::move(cache->values));
        return FetchStatus::Success;
    }
    engine::Log::Warning("Remote Config: could not fetch from {} ({}); the built-in defaults stay in use", host, why);
    return FetchStatus::Failure;
}

bool HttpRemoteConfig::Activate() {
    std::lock_guard lock(mutex_);
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    fetched_.reset();
    return true;
}

std::optional<std::string> HttpRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
}

}  // namespace kestrune
