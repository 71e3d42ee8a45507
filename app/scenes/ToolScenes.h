// Scenes of the designers' tools ("LevelEditor", "ArrangeLevels"). They live above the app layer,
// so the app only keeps their list: the tools' scene library adds its builders at start-up, the
// program links it, and RegisterGameScenes registers whatever the list holds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace kestrune {

void AddToolScene(std::string name, engine::SceneBuilder builder);
[[nodiscard]] const std::vector<std::pair<std::string, engine::SceneBuilder>>& ToolScenes();
[[nodiscard]] bool HasToolScene(const std::string& name);
void RegisterToolScenes(engine::Engine& engine);

// Run after the "Menu" scene is built: the tools fill the menu's "DesignerToolsSlot" (the menu
// itself knows nothing of them).
void AddMenuExtension(engine::SceneBuilder extension);
void ExtendMenu(engine::Scene& scene);

}  // namespace kestrune
