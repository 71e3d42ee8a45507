// The placeholder scene: a few of each control (buttons with labels, a slider, a toggle, an
// input field, a grid of tiles), so a run shows that everything draws and reacts. Every button
// logs "Button clicked: <name>"; "Quit" also ends the run.
#pragma once

#include "engine/core/Scene.h"

namespace app {

inline constexpr const char* kPlaceholderScene = "Placeholder";
void BuildPlaceholderScene(engine::Scene& scene);

}  // namespace app
