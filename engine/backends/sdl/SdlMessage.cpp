// Message boxes through SDL (see SdlMessage.h).
#include "engine/backends/sdl/SdlMessage.h"

#include <SDL.h>

namespace engine {

bool ShowSdlMessage(const std::string& title, const std::string& text) {
    // SDL allows this before SDL_Init; it opens and closes its own connection to the display.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
