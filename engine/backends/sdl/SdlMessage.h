// A message in a window of its own, for what the player must read before the game can run
// (started from a desktop entry, nobody sees the standard error).
#pragma once

#include <string>

namespace engine {

// Shows `text` in a plain message box with an OK button and waits until it is closed. False
// (and nothing shown) without a display.
bool ShowSdlMessage(const std::string& title, const std::string& text);

}  // namespace engine
