// The designers' tool scenes: "LevelEditor", "ArrangeLevels" and the editor's test play.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace kestrune::editor {

void BuildLevelEditorScene(engine::Scene& scene);
void BuildEditorTestPlayScene(engine::Scene& scene);
void BuildArrangeLevelsScene(engine::Scene& scene);
// Registers the three scenes with an engine (the program does it through the tool-scene list).
void RegisterEditorScenes(engine::Engine& engine);

}  // namespace kestrune::editor
