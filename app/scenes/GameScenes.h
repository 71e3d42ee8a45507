// Registers the game's play scenes with the engine: "Menu" and "Gameplay".
#pragma once

#include "engine/core/Engine.h"

namespace kestrune {

void RegisterGameScenes(engine::Engine& engine);

}  // namespace kestrune
