// The game's one HTTP client: a request in, its answer out, synchronously (call it from a worker
// thread, never from a frame). On the desktop it is libcurl, loaded by the first request
// (dlopen), so a start that sends nothing never pays for it; the browser build has none
// (Available() is false and every request fails at once). Available() loads nothing.
//
// Every request sends the User-Agent "KestruneTiles/<version>", trusts the CA file named by
// CURL_CA_BUNDLE or SSL_CERT_FILE when one is set (else the system's), never goes through a
// proxy to a loopback address, has a time-out, caps the answer's size, and can be cancelled.
// Redirects are followed only when the request allows some, and never from https to http. An
// error text names the host at most: an address may carry an access key.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent with POST
    // The body goes gzip-compressed, with "Content-Encoding: gzip".
    bool gzipBody = false;
    double timeoutSeconds = 10;
    int maxRedirects = 0;
    std::size_t maxAnswerBytes = 1u << 20;
    // Set to true from another thread to give up at once.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
    long status = 0;  // 0: no answer came (`error` says why)
    std::string body;
    std::map<std::string, std::string> headers;  // the final answer's, names in lower case
    std::string error;
    [[nodiscard]] bool answered() const { return status != 0; }
    // A header's value, "" when the answer has none.
    [[nodiscard]] std::string Header(const std::string& lowerCaseName) const;
};

class HttpClient {
public:
    [[nodiscard]] static bool Available();
    [[nodiscard]] static HttpResponse Send(const HttpRequest& request);

    // "KestruneTiles/0.1.0".
    [[nodiscard]] static std::string UserAgent();
    // The CA file to trust instead of the system's, and the variable that named it:
    // CURL_CA_BUNDLE first, then SSL_CERT_FILE (as curl's own command does); empty ones count
    // as not set.
    [[nodiscard]] static std::optional<std::pair<std::string, std::string>> CaFileFromEnvironment();
    // The host of an address, without user, password, port, path or query ("" when none).
    [[nodiscard]] static std::string HostOf(const std::string& url);
    // The scheme in lower case ("https"), "" when the address has none.
    [[nodiscard]] static std::string SchemeOf(const std::string& url);
    // 127.0.0.0/8, ::1 and localhost.
    [[nodiscard]] static bool IsLoopbackHost(const std::string& host);
    // Percent-encodes everything but letters, digits and -._~ (a query parameter's value).
    [[nodiscard]] static std::string Escape(const std::string& text);
};

}  // namespace kestrune
