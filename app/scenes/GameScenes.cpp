// The play scenes: the menu (a stand-in until the real one is built) and the play scene.
#include "app/scenes/GameScenes.h"

#include "app/SceneLoader.h"
#include "app/scenes/GameplayScene.h"
#include "app/scenes/MenuScene.h"
#include "app/scenes/ToolScenes.h"

namespace kestrune {

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene(SceneLoader::SceneMainMenu, BuildMenuScene);
    engine.RegisterScene(SceneLoader::SceneGamePlay, BuildGameplayScene);
    // The designers' tool scenes, when the program links them.
    RegisterToolScenes(engine);
}

}  // namespace kestrune
