// The "Menu" scene builder (a placeholder until the real menu screen comes).
#pragma once

#include "engine/core/Scene.h"

namespace kestrune {

void BuildMenuScene(engine::Scene& scene);

}  // namespace kestrune
