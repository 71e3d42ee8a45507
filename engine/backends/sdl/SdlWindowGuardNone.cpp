// Platforms without X11: windows are not destroyed from outside there.
#include "engine/backends/sdl/SdlWindowGuard.h"

namespace engine::SdlWindowGuard {
void Install(SDL_Window*) {}
bool WindowLost() { return false; }
void OnConnectionLost(std::function<void()>) {}
bool ServerWindowSize(SDL_Window*, int&, int&) { return false; }
}  // namespace engine::SdlWindowGuard
