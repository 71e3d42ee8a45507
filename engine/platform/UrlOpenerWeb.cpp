// The browser build's link opener: the page opens the link in a new tab (window.open), which
// the browser allows because the game opens links from a tap. Only http, https and mailto links.
#include <emscripten.h>

#include "engine/platform/UrlOpener.h"

namespace engine {

bool DesktopUrlOpener::Open(const std::string& url) {
    if (!Allowed(url)) return false;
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
