// A play scene with the game's own components (board builder, tiles, slot bar, game controller)
// and picture-less templates: one node per tile, no labels, no art. Bots, the designers' tools,
// benchmarks and tests play levels in it through the same rules as the window's scene
// (app/scenes/GameplayScene), only without anything to draw.
//
// The catalogue (GameInformation) and the player data are not part of the scene; the caller
// provides them, as the bootstrap does for the game.
#pragma once

#include "engine/core/Scene.h"

namespace kestrune {

class GameController;

struct HeadlessPlayScene {
    static constexpr const char* kSceneName = "Gameplay";
    static void Build(engine::Scene& scene) { Build(scene, true); }
    // Without layouts the bar's places and the board's cells are not laid out (bots need no
    // positions, and the row layout is most of a pick's cost there).
    static void Build(engine::Scene& scene, bool withLayouts);
    // The controller of the scene just built, or null.
    [[nodiscard]] static GameController* Controller(engine::Scene& scene);
};

}  // namespace kestrune
