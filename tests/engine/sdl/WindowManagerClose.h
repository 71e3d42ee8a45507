// What a window manager sends when the player closes a window (the title bar's close): the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS. No window manager runs under the tests' Xvfb, so
// the tests send it themselves. Kept apart from the tests: Xlib's macros clash with our names.
#pragma once

#include <string>

namespace kestrune::test {

// False when the display cannot be opened.
bool SendWindowManagerClose(const std::string& display, unsigned long window);

}  // namespace kestrune::test
