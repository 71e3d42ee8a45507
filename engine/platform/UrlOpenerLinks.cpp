/*
 * Decides by prefix which links may be opened, and logs those refused.
 */
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

bool UrlOpener::IsWebLink(const std::string& url) {
    // rfind from position 0 can match only at the start; case matters.
    auto startsWith = [&](const char* p) { return url.rfind(p, 0) == 0; };
    return startsWith("https://") || startsWith("http://") || startsWith("mailto:");
}

bool DesktopUrlOpener::Allowed(const std::string& url) {
    if (!IsWebLink(url)) {
        Log::Warning("Refusing to open a link that is not http, https or mailto: {}", url);
        return false;
    }
    return true;
}

}  // namespace engine
