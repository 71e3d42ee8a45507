// The play scenes: the menu (a stand-in until the real one is built) and the play scene.
#include "app/scenes/GameScenes.h"

#include "app/SceneLoader.h"
#include "app/scenes/GameplayScene.h"
#include "app/scenes/MenuScene.h"

namespace kestrune {

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene(SceneLoader::SceneMainMenu, BuildMenuScene);
    engine.RegisterScene(SceneLoader::SceneGamePlay, BuildGameplayScene);
}

}  // namespace kestrune
