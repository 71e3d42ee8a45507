/*
 * Fills the menu's slot with two buttons that share one helper for opening a scene, then attaches
 * the controller whose Start settles whether the slot stays visible. The slot is switched on
 * whatever the settings say, so hiding it rests on Start.
 */
#include "tools/editor/DesignerToolsButtons.h"

#include "app/SceneLoader.h"
#include "content/GameInformation.h"
#include "engine/core/Engine.h"
#include "tools/editor/EditorUi.h"
#include "tools/editor/LevelEditorSceneController.h"

namespace kestrune::editor {

namespace {

void Open(const char* scene) {
    if (SceneLoader::Instance()) SceneLoader::LoadLevel(scene, true);
    else (void)engine::Engine::Current().LoadScene(scene);
}

}  // namespace

void DesignerToolsSlotController::Start() {
    const GameInformation* catalogue = GameInformation::Instance();
    // A missing catalogue counts as tools not allowed.
    if (!catalogue || !catalogue->designerTools) node()->SetActive(false);
}

void AddDesignerToolsButtons(engine::Scene& menu) {
    engine::Node* slot = menu.root()->FindDescendant("DesignerToolsSlot");
    if (!slot) return;
    const engine::Vec2 size = slot->sizeDelta;
    // Two equal halves with a gap of 10: a slot 410 wide gives w = 200 and centres at -105 and
    // 105.
    const float w = (size.x - 10) / 2;
    ui::Button(slot, "LevelEditorButton", "Editor", {-(w + 10) / 2, 0}, {w, size.y}, engine::Color::Rgba8(70, 90, 130))
        ->onClick.AddListener([] { Open(LevelEditorSceneController::kSceneName); });
    ui::Button(slot, "ArrangeLevelsButton", "Order", {(w + 10) / 2, 0}, {w, size.y}, engine::Color::Rgba8(70, 90, 130))
        ->onClick.AddListener([] { Open("ArrangeLevels"); });
    slot->AddComponent<DesignerToolsSlotController>();
    slot->SetActive(true);
}

}  // namespace kestrune::editor
