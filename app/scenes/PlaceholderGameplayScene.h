// The stand-in "Gameplay" scene builder, used until the real play scene is built.
#pragma once

#include "engine/core/Scene.h"

namespace kestrune {

void BuildPlaceholderGameplayScene(engine::Scene& scene);

}  // namespace kestrune
