// The window manager's close, sent by hand (see WindowManagerClose.h).
#include "tests/engine/sdl/WindowManagerClose.h"

#include <X11/Xlib.h>

namespace kestrune::test {

bool SendWindowManagerClose(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    // Format 32 makes the payload the longs of data.l, as filled below.
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window, whatever it
    // selected.
    XSendEvent(x, window, False, NoEventMask, &e);
    // Closing flushes Xlib's output buffer, so the queued event still goes out.
    XCloseDisplay(x);
    return true;
}

}  // namespace kestrune::test
