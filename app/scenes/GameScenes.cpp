// The play scenes: the menu (a stand-in until the real one is built) and the play scene.
#include "app/scenes/GameScenes.h"

#include "app/SceneLoader.h"
#include "app/scenes/GameplayScene.h"
#include "app/scenes/MenuScene.h"
#include "app/scenes/ToolScenes.h"

namespace kestrune {

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene(SceneLoader::SceneMainMenu, [](engine::Scene& scene) {
        BuildMenuScene(scene);
        ExtendMenu(scene);  // the designers' tools button, when the program links the tools
    });
    engine.RegisterScene(SceneLoader::SceneGamePlay, BuildGameplayScene);
    // The designers' tool scenes, when the program links them.
    RegisterToolScenes(engine);
}

}  // namespace kestrune
