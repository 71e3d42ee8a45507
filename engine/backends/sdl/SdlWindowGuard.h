// Noticing that the window is gone when nobody closed it through the window manager: an X client
// destroyed it (its next drawing fails with BadDrawable or BadWindow) or the display connection
// broke. Xlib's default answer to both is to end the process on the spot, which would lose what
// the player did since the last save. Instead a destroyed window reads as WindowLost(), and the
// main loop quits through its saving path; a broken connection (after which no X call can work
// and Xlib ends the process when the handler returns) runs the OnConnectionLost action first and
// ends the process with kDisplayLostExitCode. Either way the run did not end as the player asked:
// the game's exit status is 1. Only X11 has these; elsewhere both are inert.
#pragma once

#include <functional>

struct SDL_Window;

namespace engine::SdlWindowGuard {

inline constexpr int kDisplayLostExitCode = 1;

// Call after the window and its renderer exist (SDL installs handlers of its own before).
void Install(SDL_Window* window);
[[nodiscard]] bool WindowLost();
void OnConnectionLost(std::function<void()> action);
// The window's size as the X server has it (SDL reports the size it asked for, which a bare X
// server without a window manager never gives a full-screen window); false where there is no
// server to ask.
[[nodiscard]] bool ServerWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace engine::SdlWindowGuard
