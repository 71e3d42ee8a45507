// The stand-in "Gameplay" scene: a title, Pause, Replay and Menu, and a pause popup that the back
// key opens when nothing else is open. It can open first (--scene Gameplay), so it holds the
// bootstrap.
#include "app/scenes/PlaceholderGameplayScene.h"

#include "app/scenes/PlaceholderGameplayController.h"
#include "app/scenes/PopupFrame.h"
#include "app/scenes/SceneKit.h"
#include "app/scenes/ServiceTemplates.h"

namespace kestrune {

using namespace scenekit;

void BuildPlaceholderGameplayScene(engine::Scene& scene) {
    AddBootstrap(scene);
    engine::Node* root = scene.root();
    engine::Node* canvas = AddFullScreen(root, "GameplayCanvas");
    AddImage(canvas, engine::Color::Rgba8(250, 214, 150));
    AddLabel(canvas, "Title", "Gameplay", {0, 600}, {1000, 200}, 110, engine::Color::Rgba8(110, 60, 30));
    AddLabel(canvas, "Hint", "The board comes here.\nEscape pauses.", {0, 330}, {1000, 200}, 52,
             engine::Color::Rgba8(110, 60, 30));

    auto* controller = canvas->AddComponent<PlaceholderGameplayController>();
    AddButton(canvas, "PauseButton", "Pause", {0, 0})
        ->onClick.AddListener({controller, &PlaceholderGameplayController::PauseOnClick});
    AddButton(canvas, "ReplayButton", "Replay", {0, -220})
        ->onClick.AddListener({controller, &PlaceholderGameplayController::ReplayOnClick});
    AddButton(canvas, "MenuButton", "Menu", {0, -440}, {520, 150}, engine::Color::Rgba8(170, 220, 140))
        ->onClick.AddListener({controller, &PlaceholderGameplayController::MenuOnClick});

    PopupFrame pause = AddPopupFrame(root, "PopupPause", "Paused");
    AddButton(pause.panel, "ResumeButton", "Resume", {0, 40}, {460, 140})
        ->onClick.AddListener({pause.popup, &PopupBaseController::OnCloseClicked});
    AddButton(pause.panel, "MenuButton", "Menu", {0, -160}, {460, 140}, engine::Color::Rgba8(170, 220, 140))
        ->onClick.AddListener({controller, &PlaceholderGameplayController::MenuOnClick});
    controller->popupPause = pause.popup;
}

}  // namespace kestrune
