// The "ArrangeLevels" scene: a title row with Swap, Move, Save order and Close, the status line,
// and the scrolling list of numbered slots; the two-number popup on top.
#include "content/LevelInfo.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/KeyFocusOff.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"
#include "tools/editor/ArrangeLevelSceneController.h"
#include "tools/editor/EditorScenes.h"
#include "tools/editor/EditorUi.h"

namespace kestrune::editor {

using engine::Color;
using engine::Node;

// Builds the node tree of the level-order screen and wires it to its controllers, without loading
// any levels itself. The canvas carries the ArrangeLevelSceneController, and the header buttons
// call straight into it. The controller reaches the status label, slot container, drag layer and
// popup only through the fields assigned here, so each new part it needs must be handed over the
// same way. Canvas, drag layer and popup are added to the root in that order, and the popup is
// complete and inactive before the controller receives it.
void BuildArrangeLevelsScene(engine::Scene& scene) {
    Node* root = scene.root();
    // The tool reads the arrows and Space itself: the keys' focus stays out of it.
    root->AddComponent<engine::KeyFocusOff>();
    Node* canvas = root->AddChild("ArrangeCanvas");
    canvas->StretchToParent();
    canvas->AddComponent<engine::Image>()->color = Color::Rgba8(24, 26, 36);
    auto* arrange = canvas->AddComponent<ArrangeLevelSceneController>();
    engine::UiSystem* uiSystem = engine::UiSystem::Current();
    // Without a current UiSystem the folder is taken relative to the working directory.
    arrange->levelsFolder =
        (uiSystem ? uiSystem->sprites().assetRoot() : std::filesystem::path(".")) / "Assets/_Kestrune/Levels";

    ui::Label(canvas, "Title", "Level order", {-300, 900}, {440, 70}, 46);
    // The callbacks hold the raw controller pointer, so they may run only while that component
    // exists; the buttons hang below the same canvas that carries it.
    ui::Button(canvas, "SwapButton", "Swap", {0, 900}, {140, 70})->onClick.AddListener([arrange] {
        arrange->SwapOnClick();
    });
    ui::Button(canvas, "MoveButton", "Move", {150, 900}, {140, 70})->onClick.AddListener([arrange] {
        arrange->MoveOnClick();
    });
    ui::Button(canvas, "SaveOrderButton", "Save order", {320, 900}, {180, 70}, Color::Rgba8(60, 130, 70))
        ->onClick.AddListener([arrange] { arrange->SaveOrderButtonOnClick(); });
    ui::Button(canvas, "CloseButton", "Close", {470, 900}, {110, 70}, Color::Rgba8(120, 60, 60))
        ->onClick.AddListener([arrange] { arrange->CloseOnClick(); });
    arrange->txtStatus = ui::Label(canvas, "Status", "", {0, 830}, {1040, 56}, 28);

    Node* viewport = ui::Rect(canvas, "ScrollView", {0, -60}, {1040, 1700});
    viewport->AddComponent<engine::Image>()->color = Color::Rgba8(32, 36, 50);
    viewport->AddComponent<engine::RectMask2D>();
    Node* content = ui::Rect(viewport, "Slots", {0, 0}, {1040, 200});
    // Both anchors and the pivot sit at the viewport's top left, so a taller content grows
    // downward and the first row keeps its place.
    content->anchorMin = {0, 1};
    content->anchorMax = {0, 1};
    content->pivot = {0, 1};
    auto* grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {160, 200};
    grid->spacing = {12, 10};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    // Six columns fit the viewport: 12 left padding + 6 * 160 + 5 * 12 spacing = 1032 of 1040. A
    // wider cell or a seventh column would run past the mask, and horizontal scrolling is off.
    grid->constraintCount = 6;
    grid->padding.left = 12;
    grid->padding.top = 10;
    auto* scroll = viewport->AddComponent<ScrollViewDisableDragging>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->scrollSensitivity = 120;
    arrange->levelSlotsContainer = content;

    // A child of the root and not of the viewport, so nodes placed here are outside the
    // RectMask2D's subtree.
    Node* drag = root->AddChild("DragLayer");
    drag->StretchToParent();
    arrange->dragLayer = drag;

    // The two-number popup.
    Node* popupRoot = root->AddChild("Popup2LevelOperation");
    popupRoot->StretchToParent();
    auto* popup = popupRoot->AddComponent<Popup2LevelOperationController>();
    Node* backdrop = popupRoot->AddChild("Backdrop");
    backdrop->StretchToParent();
    // The alpha applies to the backdrop alone: the panel is its sibling, not its child, and stays
    // opaque.
    backdrop->AddComponent<engine::CanvasGroup>()->alpha = 0.6f;
    popup->imgBackground = backdrop->AddComponent<engine::Image>();
    popup->imgBackground->color = Color::Black();
    Node* panel = ui::Rect(popupRoot, "Panel", {0, 0}, {700, 460});
    panel->AddComponent<engine::Image>()->color = Color::Rgba8(50, 56, 76);
    popup->panelContent = panel;
    ui::Label(panel, "From", "Slot", {-250, 120}, {160, 70}, 32);
    popup->levelA = ui::Field(panel, "LevelA", "from", {-50, 120}, {200, 70});
    ui::Label(panel, "To", "and", {110, 120}, {80, 70}, 32);
    popup->levelB = ui::Field(panel, "LevelB", "to", {250, 120}, {160, 70});
    popup->txtError = ui::Label(panel, "Error", "", {0, 30}, {620, 50}, 28, Color::Rgba8(255, 120, 100),
                                engine::TextAnchor::MiddleCenter);
    engine::Button* submit =
        ui::Button(panel, "SubmitButton", "Swap", {-150, -120}, {240, 90}, Color::Rgba8(60, 130, 70));
    submit->onClick.AddListener([popup] { popup->SubmitOnClick(); });
    // Relies on ui::Button giving its node a child named "Caption" with a Text on it; the popup
    // keeps that Text so the caption can differ from the "Swap" set here.
    popup->txtSubmitButton = submit->node()->FindChild("Caption")->GetComponent<engine::Text>();
    ui::Button(panel, "CancelButton", "Cancel", {150, -120}, {240, 90})->onClick.AddListener([popup] {
        popup->OnCloseClicked();
    });
    popupRoot->SetActive(false);
    arrange->popup2LevelOperation = popup;
}

}  // namespace kestrune::editor
