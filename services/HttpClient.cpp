// The parts of HttpClient that do not send (see HttpClient.h), shared by the desktop build
// (HttpClientCurl.cpp) and the browser build (HttpClientWeb.cpp).
#include "services/HttpClient.h"

#include <fmt/format.h>

#include <cstdlib>

#include "services/GameVersion.h"

namespace kestrune {

// The lookup is exact and the stored names are lower case, so "Retry-After" finds nothing where
// "retry-after" does.
std::string HttpResponse::Header(const std::string& lowerCaseName) const {
    const auto it = headers.find(lowerCaseName);
    return it == headers.end() ? std::string() : it->second;
}

std::string HttpClient::UserAgent() { return std::string("KestruneTiles/") + GameVersion(); }

std::optional<std::pair<std::string, std::string>> HttpClient::CaFileFromEnvironment() {
    for (const char* name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"})
        if (const char* value = std::getenv(name); value && *value) return std::make_pair(std::string(value), name);
    return std::nullopt;
}

// Cuts the authority out first, then trims it: "u:p@host:81/x" becomes "u:p@host:81", then
// "host:81", then "host". An address without a scheme is read from its first character.
std::string HttpClient::HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Has to come before the search for a port, or the colon in "u:p@host" would leave "u". The
    // last '@' counts, in case the password holds one.
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        // The brackets stay, and the colons inside are not taken for a port: "[::1]:80" gives
        // "[::1]", the form IsLoopbackHost compares with.
        return authority.substr(0, close == std::string::npos ? std::string::npos : close + 1);
    }
    if (const size_t colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
    return authority;
}

std::string HttpClient::SchemeOf(const std::string& url) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    // Changes ASCII letters only, so the result does not depend on the locale.
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return scheme;
}

bool HttpClient::IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

std::string HttpClient::Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Unsigned, so a byte above 127 is formatted as two hex digits: 0xC3 gives "%C3", a space
        // "%20".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            out += ch;
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

}  // namespace kestrune
