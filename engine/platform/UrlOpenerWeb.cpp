// The browser build's link opener: the page opens the link in a new tab (window.open), which
// the browser allows because the game opens links from a tap. Only http, https and mailto links.
#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

bool DesktopUrlOpener::Open(const std::string& url) {
    auto startsWith = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(startsWith("https://") || startsWith("http://") || startsWith("mailto:"))) {
        Log::Warning("Refusing to open a link that is not http, https or mailto: {}", url);
        return false;
    }
    // With noopener the browser gives no window back; only a refusal throws.
    int opened = EM_ASM_INT(
        {
            try {
                window.open(UTF8ToString($0), '_blank', 'noopener');
                return 1;
            } catch (e) {
                return 0;
            }
        },
        url.c_str());
    return opened != 0;
}

}  // namespace engine
