// The play scenes: the menu (a placeholder for now) and the play scene, which is the real one
// once it is built and the stand-in until then.
#include "app/scenes/GameScenes.h"

#include "app/SceneLoader.h"
#include "app/scenes/MenuScene.h"

#if __has_include("app/scenes/GameplayScene.h")
#include "app/scenes/GameplayScene.h"
#define KESTRUNE_HAS_GAMEPLAY_SCENE 1
#else
#include "app/scenes/PlaceholderGameplayScene.h"
#define KESTRUNE_HAS_GAMEPLAY_SCENE 0
#endif

namespace kestrune {

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene(SceneLoader::SceneMainMenu, BuildMenuScene);
#if KESTRUNE_HAS_GAMEPLAY_SCENE
    engine.RegisterScene(SceneLoader::SceneGamePlay, BuildGameplayScene);
#else
    engine.RegisterScene(SceneLoader::SceneGamePlay, BuildPlaceholderGameplayScene);
#endif
}

}  // namespace kestrune
