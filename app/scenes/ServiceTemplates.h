// The application-wide services the bootstrap creates once per run, as templates in creation
// order, and the bootstrap itself for every scene that can open first. Other parts of the game
// add their services (analytics, ads, rating, notices) to ServiceTemplates().
#pragma once

#include <vector>

#include "engine/core/Scene.h"

namespace kestrune {

// Sorting orders of the persistent overlays: the fade covers everything, the busy overlay covers
// the screens, the input blocker sits just above the popups.
inline constexpr int kFadeSortingOrder = 1000;
inline constexpr int kBusyOverlaySortingOrder = 900;
inline constexpr int kBlockerSortingOrder = 800;

[[nodiscard]] std::vector<engine::NodeTemplate> ServiceTemplates();
// Adds a "Bootstrap" node holding AutoLoadSingleTonObjects with ServiceTemplates().
void AddBootstrap(engine::Scene& scene);

}  // namespace kestrune
