// The placeholder "Menu" scene: title, the count of levels started, Play (to "Gameplay" behind
// the fade) and a popup to try the back key on. Opens first, so it holds the bootstrap.
#include "app/scenes/MenuScene.h"

#include "app/CanvasIphoneXSupport.h"
#include "app/CanvasScaler.h"
#include "app/scenes/PlaceholderMenuController.h"
#include "app/scenes/PopupFrame.h"
#include "app/scenes/SceneKit.h"
#include "app/scenes/ServiceTemplates.h"

namespace kestrune {

using namespace scenekit;

void BuildMenuScene(engine::Scene& scene) {
    AddBootstrap(scene);
    engine::Node* root = scene.root();
    engine::Node* canvas = AddFullScreen(root, "MenuCanvas");
    auto* safe = canvas->AddComponent<CanvasIphoneXSupport>();
    safe->canvasScaler = canvas->AddComponent<CanvasScaler>();
    AddImage(canvas, engine::Color::Rgba8(120, 196, 230));

    engine::Node* panel = AddFullScreen(canvas, "SafeArea");
    safe->panelSafeArea = panel;
    AddLabel(panel, "Title", "Kestrune Tiles", {0, 560}, {1000, 200}, 120, engine::Color::Rgba8(40, 70, 110));
    auto* status = AddLabel(panel, "Status", "", {0, 330}, {1000, 100}, 54, engine::Color::Rgba8(40, 70, 110));

    auto* controller = canvas->AddComponent<PlaceholderMenuController>();
    controller->statusText = status;
    AddButton(panel, "PlayButton", "Play", {0, 0})->onClick.AddListener({controller, &PlaceholderMenuController::PlayOnClicked});
    AddButton(panel, "AboutButton", "About", {0, -220}, {520, 150}, engine::Color::Rgba8(170, 220, 140))
        ->onClick.AddListener({controller, &PlaceholderMenuController::AboutOnClicked});

    PopupFrame about = AddPopupFrame(root, "PopupAbout", "About");
    AddLabel(about.panel, "Body", "A tile-matching game.\nEscape closes this popup.", {0, 60}, {760, 300}, 48,
             engine::Color::Rgba8(90, 60, 40));
    AddButton(about.panel, "CloseButton", "Close", {0, -300}, {420, 140})
        ->onClick.AddListener({about.popup, &PopupBaseController::OnCloseClicked});
    controller->aboutPopup = about.popup;
}

}  // namespace kestrune
