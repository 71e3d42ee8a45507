// SIGTERM and SIGINT end the game the way closing its window does: the running engine is asked
// to quit at the start of its next frame, so the main loop runs its quit path (the game's quit
// hooks save the player data, the settings store is written) instead of the process dying with
// unsaved progress. Installed before the window opens, so SDL keeps our handler.
#pragma once

#include "engine/core/Engine.h"

namespace kestrune {

class TerminationSignal {
public:
    // Installs the handlers and the engine hook that turns a caught signal into RequestQuit.
    static void Install(engine::Engine& engine);
    // Whether a termination signal arrived (tests raise one themselves).
    [[nodiscard]] static bool Received();
};

}  // namespace kestrune
