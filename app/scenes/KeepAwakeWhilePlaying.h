// Holds the screensaver off while a level is being played, and only then: the board is up, the
// level is neither won nor lost, it is not paused (by the pause screen or by the window going to
// the background), and nothing is open over it (no popup on the back-key stack, no full-screen
// ad). Menus, the win, lose and pause screens, the offers and reward popups let it start.
//
// A component of the play scene (one line in GameplayScene.cpp); it asks the engine's
// ScreenSaver service, which only the window's run installs.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kestrune {

class GameController;

class KeepAwakeWhilePlaying : public engine::Component {
public:
    engine::Handle<GameController> gameController;  // empty: the engine's GameController service

    // Whether the level counts as being played now.
    [[nodiscard]] bool LevelBeingPlayed() const;

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDisable() override;

    static KeepAwakeWhilePlaying* AddToPlayScene(engine::Node* root, GameController* game);

private:
    void Tell(bool heldOff);

    bool applicationPaused_ = false;
};

}  // namespace kestrune
