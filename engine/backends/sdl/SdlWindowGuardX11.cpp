#include "engine/backends/sdl/SdlWindowGuard.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine::SdlWindowGuard {
namespace {
// X error handlers are process-wide C callbacks; the window they guard is the program's one.
std::atomic<bool> gLost{false};
Window gWindow = 0;
bool gOtherReported = false;
std::function<void()> gConnectionLost;

int OnXError(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable || (gWindow && e->resourceid == gWindow)) {
        gLost = true;
    } else if (!gOtherReported) {
        // Anything else is not worth ending the game for; say it once.
        gOtherReported = true;
        Log::Warning("X error {} (request {}) ignored", static_cast<int>(e->error_code),
                     static_cast<int>(e->request_code));
    }
    return 0;
}

// Xlib ends the process once this returns, so the handler ends it itself, after the save: with
// status 1, since the game did not end the way its player asked (and a test program that loses
// its display must not pass for one that ran to its end).
int OnXIoError(Display*) {
    Log::Error("The display connection was lost; saving and quitting");
    // Nothing may draw or ask the server any more: the quit path takes this for a lost window.
    gLost = true;
    if (auto action = std::move(gConnectionLost)) {
        try {
            action();
        } catch (...) {}
    }
    std::fflush(nullptr);
    std::_Exit(kDisplayLostExitCode);
}
}  // namespace

void Install(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    gWindow = info.info.x11.window;
    XSetErrorHandler(&OnXError);
    XSetIOErrorHandler(&OnXIoError);
}

bool WindowLost() { return gLost; }

void OnConnectionLost(std::function<void()> action) { gConnectionLost = std::move(action); }

bool ServerWindowSize(SDL_Window* w, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

}  // namespace engine::SdlWindowGuard
