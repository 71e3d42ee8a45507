/*
 * Decides by a literal, case-sensitive prefix whether a link may be opened; Open calls Allowed
 * first and returns false when it refuses.
 */
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

bool DesktopUrlOpener::Allowed(const std::string& url) {
    auto startsWith = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(startsWith("https://") || startsWith("http://") || startsWith("mailto:"))) {
        Log::Warning("Refusing to open a link that is not http, https or mailto: {}", url);
        return false;
    }
    return true;
}

}  // namespace engine
