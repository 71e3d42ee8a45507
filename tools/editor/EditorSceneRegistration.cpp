// Adds the designers' tool scenes to the program's scene list at start-up (the app layer cannot
// name the tools; it declares the list and the program links this file).
#include "app/scenes/ToolScenes.h"
#include "tools/editor/DesignerToolsButtons.h"
#include "tools/editor/EditorScenes.h"
#include "tools/editor/LevelEditorSceneController.h"

namespace {

const bool registered = [] {
    using namespace kestrune;
    AddToolScene(editor::LevelEditorSceneController::kSceneName, editor::BuildLevelEditorScene);
    AddToolScene(editor::LevelEditorSceneController::kTestPlayScene, editor::BuildEditorTestPlayScene);
    AddToolScene("ArrangeLevels", editor::BuildArrangeLevelsScene);
    AddMenuExtension(editor::AddDesignerToolsButtons);
    return true;
}();

}  // namespace
