// The desktop's HttpClient on libcurl (see HttpClient.h).
#include <curl/curl.h>
#include <dlfcn.h>
#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "services/HttpClient.h"

namespace kestrune {

namespace {

// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH, ...) are loaded by
// the first request, on a worker thread, rather than linked: linking them cost every start a few
// milliseconds before the first frame for requests that come later, if at all.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFree = nullptr;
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
            !Find(lib, "curl_easy_strerror", c.strerror) || !Find(lib, "curl_slist_append", c.slistAppend) ||
            !Find(lib, "curl_slist_free_all", c.slistFree)) {
            c.error = "the HTTP client library lacks a function it should have";
            return c;
        }
        if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.error = "the HTTP client could not start";
        return c;
    }();
    return curl;
}

struct Transfer {
    HttpResponse* response;
    std::size_t maxBytes;
    const std::atomic<bool>* cancel;
    bool tooLarge = false;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->response->body.size() + size * count > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->response->body.append(data, size * count);
    return size * count;
}

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string line(data, size * count);
    // A new status line starts a new answer (after a "100 Continue").
    if (line.rfind("HTTP/", 0) == 0) t->response->headers.clear();
    if (const size_t colon = line.find(':'); colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        t->response->headers[Trim(name)] = Trim(line.substr(colon + 1));
    }
    return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

bool Gzip(const std::string& in, std::string& out) {
    z_stream z{};
    // 15 + 16: a gzip wrapper rather than zlib's own.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request to `url`, no redirect followed.
HttpResponse SendOnce(const Curl& api, const HttpRequest& request, const std::string& url, const std::string& body,
                      std::string& location) {
    HttpResponse response;
    CURL* curl = api.init();
    if (!curl) {
        response.error = "the HTTP client could not start";
        return response;
    }
    Transfer transfer{&response, request.maxAnswerBytes, request.cancel};
    // Clamped before the conversion: a huge or infinite time-out must not wrap round to 1 ms.
    const long timeoutMs = static_cast<long>(std::clamp(request.timeoutSeconds * 1000, 1.0, 1e9));
    const std::string userAgent = HttpClient::UserAgent();
    const auto caFile = HttpClient::CaFileFromEnvironment();
    api.setopt(curl, CURLOPT_URL, url.c_str());
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api.setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    if (caFile) api.setopt(curl, CURLOPT_CAINFO, caFile->first.c_str());
    if (HttpClient::IsLoopbackHost(HttpClient::HostOf(url))) api.setopt(curl, CURLOPT_NOPROXY, "*");
    api.setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    api.setopt(curl, CURLOPT_WRITEDATA, &transfer);
    api.setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    api.setopt(curl, CURLOPT_HEADERDATA, &transfer);
    api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    api.setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) headers = api.slistAppend(headers, (name + ": " + value).c_str());
    if (request.method == "POST") {
        api.setopt(curl, CURLOPT_POST, 1L);
        api.setopt(curl, CURLOPT_POSTFIELDS, body.data());
        api.setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // No "Expect: 100-continue" round trip before a large body.
        headers = api.slistAppend(headers, "Expect:");
        // Without a type of its own, curl calls the body a form.
        const bool typed = std::any_of(request.headers.begin(), request.headers.end(),
                                       [](const auto& h) { return strcasecmp(h.first.c_str(), "Content-Type") == 0; });
        if (!typed) headers = api.slistAppend(headers, "Content-Type: application/octet-stream");
        if (request.gzipBody) headers = api.slistAppend(headers, "Content-Encoding: gzip");
    }
    if (headers) api.setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = api.perform(curl);
    long status = 0;
    api.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* redirect = nullptr;
    if (api.getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect) location = redirect;
    api.cleanup(curl);
    if (headers) api.slistFree(headers);
    if (code != CURLE_OK) {
        // curl's error buffer may repeat the address; the code's own description never does.
        if (transfer.tooLarge)
            response.error = "the answer is larger than " + std::to_string(request.maxAnswerBytes) + " bytes";
        else if (request.cancel && request.cancel->load()) response.error = "cancelled";
        else response.error = api.strerror(code);
        if (caFile && (code == CURLE_SSL_CACERT_BADFILE || code == CURLE_PEER_FAILED_VERIFICATION))
            response.error += " (CA file " + caFile->first + " from " + caFile->second + ")";
        response.status = 0;
        response.body.clear();
        return response;
    }
    response.status = status;
    return response;
}

}  // namespace

// Without loading the library: asked at start-up and by the settings popup, where loading it
// would cost the frame what the first request costs the worker. A machine without libcurl
// finds out at its first request, which fails with the reason.
bool HttpClient::Available() { return true; }

HttpResponse HttpClient::Send(const HttpRequest& request) {
    const Curl& api = TheCurl();
    if (!api.error.empty()) {
        HttpResponse r;
        r.error = api.error;
        return r;
    }
    std::string body = request.body;
    if (request.method == "POST" && request.gzipBody && !Gzip(request.body, body)) {
        HttpResponse r;
        r.error = "the request could not be compressed";
        return r;
    }
    std::string url = request.url;
    for (int redirects = 0;; ++redirects) {
        std::string location;
        HttpResponse response = SendOnce(api, request, url, body, location);
        if (!response.answered() || !IsRedirect(response.status) || request.maxRedirects <= 0) return response;
        HttpResponse refused;
        if (redirects >= request.maxRedirects) refused.error = "too many redirects";
        else if (location.empty()) refused.error = "a redirect without a new address";
        else if (const std::string to = SchemeOf(location); to != "http" && to != "https")
            refused.error = "a redirect to another protocol was refused";
        else if (SchemeOf(url) == "https" && to != "https") refused.error = "a redirect from https to http was refused";
        if (!refused.error.empty()) return refused;
        url = location;
    }
}

}  // namespace kestrune
