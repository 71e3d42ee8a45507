// The "LevelEditor" scene and its test play. The portrait canvas holds, from the top: title and
// figures, the layer grids, the layer buttons, symmetry and alternate rows, the level and layer
// operations, the level files and the picture path, and the Play button.
#include <fmt/format.h>

#include "app/SceneLoader.h"
#include "app/scenes/GameplayScene.h"
#include "content/GameInformation.h"
#include "engine/core/Log.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/KeyFocusOff.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameController.h"
#include "tools/editor/EditorScenes.h"
#include "tools/editor/EditorUi.h"
#include "tools/editor/LevelEditorSceneController.h"

namespace kestrune::editor {

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {

// Falls back to the working directory when no UI system is running. The editor gets this folder as
// contentRoot, and its level files are loaded and saved there, so it has to match the root the
// sprites come from.
std::filesystem::path ContentRoot() {
    engine::UiSystem* ui = engine::UiSystem::Current();
    return ui ? ui->sprites().assetRoot() : std::filesystem::path(".");
}

// Background of the grid board; the paler colour below it is for row labels and the two lines of
// figures.
const Color kPanel = Color::Rgba8(34, 38, 52);
const Color kDim = Color::Rgba8(160, 170, 190);
// Button captions of the rows where the buttons stand close (the usual size is 30).
constexpr float kCrowdedCaptionSize = 26;

}  // namespace

// Builds the node tree and hands the controller pointers to the nodes it later reads or changes.
// The look of selected buttons, the figures and the layer grids are left to the controller's Start
// and Update. A pointer not set here is skipped by most of the controller's null checks, so a
// forgotten assignment shows as a dead control, not as a crash.
void BuildLevelEditorScene(engine::Scene& scene) {
    Node* root = scene.root();
    // The tool reads the arrows and Space itself: the keys' focus stays out of it.
    root->AddComponent<engine::KeyFocusOff>();
    // The canvas carries the controller, the generator and the controls; the confirm panel is a
    // sibling added after it.
    Node* canvas = root->AddChild("EditorCanvas");
    canvas->StretchToParent();
    canvas->AddComponent<engine::Image>()->color = Color::Rgba8(24, 26, 36);

    // Added before the controls because the button listeners below capture this raw pointer. It
    // sits on the canvas that also holds those buttons.
    auto* editor = canvas->AddComponent<LevelEditorSceneController>();
    editor->contentRoot = ContentRoot();
    // An offset of zero or less in the catalogue is passed over, so the controller keeps its own
    // default and the 3D stack stays visibly spread.
    if (GameInformation* info = GameInformation::Instance(); info && info->_3DTranslateOffset > 0)
        editor->_3DTranslateOffset = info->_3DTranslateOffset;
    auto* generator = canvas->AddComponent<LevelGenerator>();
    // The two refer to each other: the generator reads the chosen symmetry from the controller,
    // and the controller's Generate calls the generator.
    generator->sceneController = editor;
    editor->generator = generator;

    // ---- title and figures ----
    editor->txtTitle = ui::Label(canvas, "Title", "Level editor", {-40, 905}, {920, 70}, 44);
    // The listener goes through CloseOnClick, not straight to a scene change, so unsaved work is
    // asked about first.
    ui::Button(canvas, "CloseButton", "Close", {450, 905}, {150, 70}, Color::Rgba8(120, 60, 60))
        ->onClick.AddListener([editor] { editor->CloseOnClick(); });
    editor->txtTileCount = ui::Label(canvas, "TileCount", "Tile count: 0", {-270, 845}, {500, 56}, 40);
    editor->txtRevealTile = ui::Label(canvas, "RevealTile", "Reveal tile: 0", {230, 845}, {500, 56}, 40);
    // Created empty: RefreshCounts fills this line every frame, and the bot line below it is
    // filled by SetBotText.
    editor->txtMetrics = ui::Label(canvas, "Metrics", "", {0, 797}, {1020, 40}, 28, kDim);
    editor->txtBot = ui::Label(canvas, "BotWinRate", "", {0, 758}, {1020, 36}, 28, kDim);
    engine::Text* warning =
        ui::Label(canvas, "Warning", "Tile count is not divisible by 3: the level cannot be saved or played", {0, 720},
                  {1020, 36}, 28, Color::Rgba8(255, 110, 90));
    // The node is kept, not the text, because RefreshCounts shows or hides the whole warning while
    // its wording stays fixed.
    editor->warningText = warning->node();

    // ---- the layer grids, all on one spot ----
    Node* board = ui::Rect(canvas, "Board", {0, 290}, {800, 800});
    board->AddComponent<engine::Image>()->color = kPanel;
    // The background must not take the pointer, which is meant for the tiles lying on it.
    board->GetComponent<engine::Image>()->raycastTarget = false;
    // Parent of the per-layer grids. SyncLayerObjects adds and destroys its children, so nothing
    // else should be placed under it.
    editor->allLayersContainer = ui::Rect(board, "AllLayers", {0, 0}, {800, 800});
    editor->DragImgHereToSpawnLevelImage = board;

    // ---- layer buttons ----
    Node* layerRow = ui::Rect(canvas, "LayerButtons", {-90, -160}, {880, 80});
    // The layout places the layer buttons that SyncLayerObjects adds, so they get no position of
    // their own. At 76 wide with gaps of 8, ten buttons take 832 of the row's 880.
    auto* rowLayout = layerRow->AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout->spacing = 8;
    rowLayout->childAlignment = engine::TextAnchor::MiddleLeft;
    editor->layerButtonsContainer = layerRow;
    ui::Button(canvas, "AddLayer", "+", {410, -160}, {70, 76})->onClick.AddListener([editor] {
        editor->SpawnNewLayer();
    });
    ui::Button(canvas, "DeleteLayer", "-", {490, -160}, {70, 76})->onClick.AddListener([editor] {
        editor->DeleteLayer();
    });

    // ---- symmetry and alternate rows, 3D ----
    ui::Label(canvas, "SymmetryLabel", "Symmetry", {-420, -255}, {200, 60}, 30, kDim);
    // The enum value drives the editing and also names the node; the second text is just the
    // caption.
    const std::pair<SymmetryType, const char*> symmetries[] = {{SymmetryType::None, "None"},
                                                               {SymmetryType::TwoHorizontal, "Top-bottom"},
                                                               {SymmetryType::TwoVertical, "Left-right"},
                                                               {SymmetryType::Four, "Four"}};
    // Centres fall at -200, -15, 170 and 355. With a width of 175 that leaves gaps of 10, so a
    // wider button or a smaller step would make neighbours overlap.
    for (int i = 0; i < 4; ++i) {
        engine::Button* b = ui::Button(canvas, "Symmetry" + std::string(SymmetryTypeName(symmetries[i].first)),
                                       symmetries[i].second, {-200 + 185.0f * static_cast<float>(i), -255}, {175, 64});
        // "Top-bottom" runs to the edges of a 175-wide button at the usual size.
        b->node()->FindChild("Caption")->GetComponent<engine::Text>()->fontSize = kCrowdedCaptionSize;
        // The controller sits on the button's own node and knows its type and border. Its onClick
        // callback is still unset here; the editor's Start supplies it, which is why the list
        // below must be filled before Start runs.
        auto* s = b->node()->AddComponent<SymmetryButtonController>();
        s->type = symmetries[i].first;
        s->border = ui::Border(b->node());
        b->onClick.AddListener([s] { s->OnClick(); });
        editor->symmetryButtons.emplace_back(s);
    }
    ui::Label(canvas, "AlternateLabel", "Odd layers", {-420, -335}, {200, 60}, 30, kDim);
    const std::pair<AlternateType, const char*> alternates[] = {{AlternateType::Both, "Both"},
                                                                {AlternateType::Horizontal, "Horizontal"},
                                                                {AlternateType::Vertical, "Vertical"}};
    // Same spacing as the symmetry row, but with three buttons: the last one ends at 257.5, which
    // leaves room for the 3D toggle that begins at 320.
    for (int i = 0; i < 3; ++i) {
        engine::Button* b = ui::Button(canvas, std::string("Alternate") + alternates[i].second, alternates[i].second,
                                       {-200 + 185.0f * static_cast<float>(i), -335}, {175, 64});
        b->node()->FindChild("Caption")->GetComponent<engine::Text>()->fontSize =
            kCrowdedCaptionSize;  // as the row above
        auto* a = b->node()->AddComponent<AlternateButtonController>();
        // The type is what Start's callback reads from the pressed button, and what
        // RefreshAlternateButtons compares to decide whose border shows.
        a->type = alternates[i].first;
        a->border = ui::Border(b->node());
        b->onClick.AddListener([a] { a->OnClick(); });
        editor->alternateButtons.emplace_back(a);
    }
    {
        // Put together by hand from a background, a check mark and a caption, with the Toggle on
        // the outer node so that the whole box can be pressed.
        Node* t = ui::Rect(canvas, "Toggle3D", {395, -335}, {150, 64});
        t->AddComponent<engine::Image>()->color = Color::Rgba8(70, 90, 130);
        Node* check = ui::Rect(t, "Check", {-50, 0}, {36, 36});
        auto* checkImg = check->AddComponent<engine::Image>();
        checkImg->color = Color::Rgba8(255, 200, 60);
        // Presses on the mark have to reach the toggle around it.
        checkImg->raycastTarget = false;
        ui::Label(t, "Caption", "3D", {20, 0}, {80, 64}, 30);
        auto* toggle = t->AddComponent<engine::Toggle>();
        toggle->graphic = checkImg;
        // Runs when the user switches it. The controller itself sets the toggle without notifying,
        // so loading a level does not come back through here as an edit.
        toggle->onValueChanged.AddListener([editor](bool on) { editor->_3DOnValueChanged(on); });
        editor->toggle3D = toggle;
    }

    // ---- level operations ----
    struct Op {
        // Serves as the caption and, with "Button" added, as the node's name, so names must differ
        // between the two tables below.
        const char* name;
        std::function<void()> run;
    };
    const Op levelOps[] = {
        {"View", [editor] { editor->ViewLevelOnClick(); }},
        {"Generate", [editor] { editor->Generate(); }},
        {"Stack", [editor] { editor->GenerateDecreaseLayers(); }},
        {"Revert", [editor] { editor->RevertLevel(); }},
        {"Clear", [editor] { editor->Clear(); }},
        {"Undo", [editor] { editor->UndoOnClick(); }},
        {"Redo", [editor] { editor->RedoOnClick(); }},
    };
    // The bound must follow the table's length. Centres run from -450 to 450 in steps of 150, so
    // the row spans -520 to 520; an eighth entry would land at 600, outside it.
    for (int i = 0; i < 7; ++i) {
        engine::Button* b =
            ui::Button(canvas, std::string(levelOps[i].name) + "Button", levelOps[i].name,
                       {-450 + 150.0f * static_cast<float>(i), -425}, {140, 64}, Color::Rgba8(60, 110, 100));
        // Seven buttons fill the width; "Generate" needs the smaller size to keep off the edges.
        b->node()->FindChild("Caption")->GetComponent<engine::Text>()->fontSize = kCrowdedCaptionSize;
        b->onClick.AddListener(levelOps[i].run);
    }
    // Directions are column and row steps with up as positive y, the same pairs the arrow keys
    // send. These operations work on the edited layer and do nothing while the whole level is
    // viewed.
    const Op layerOps[] = {
        {"Up", [editor] { editor->LayerMoveOnClick({0, 1}); }},
        {"Down", [editor] { editor->LayerMoveOnClick({0, -1}); }},
        {"Left", [editor] { editor->LayerMoveOnClick({-1, 0}); }},
        {"Right", [editor] { editor->LayerMoveOnClick({1, 0}); }},
        {"Shrink", [editor] { editor->ShrinkLayerOnClick(); }},
        {"Hollow", [editor] { editor->HollowLayerOnClick(); }},
    };
    ui::Label(canvas, "LayerOpsLabel", "Layer", {-450, -505}, {140, 60}, 30, kDim);
    // Starts at -300 because the label takes the first place at -450; the last of the six buttons
    // then lines up with the end of the row above.
    for (int i = 0; i < 6; ++i) {
        engine::Button* b = ui::Button(canvas, std::string(layerOps[i].name) + "Button", layerOps[i].name,
                                       {-300 + 150.0f * static_cast<float>(i), -505}, {140, 64});
        b->node()->FindChild("Caption")->GetComponent<engine::Text>()->fontSize =
            kCrowdedCaptionSize;  // as the row above
        b->onClick.AddListener(layerOps[i].run);
    }

    // ---- files ----
    editor->loadField = ui::Field(canvas, "LoadField", "level no.", {-400, -600}, {220, 70});
    ui::Button(canvas, "LoadButton", "Load", {-215, -600}, {130, 70}, Color::Rgba8(90, 80, 140))
        ->onClick.AddListener([editor] { editor->LoadOnClick(); });
    editor->saveField = ui::Field(canvas, "SaveField", "save as name or no.", {35, -600}, {350, 70});
    engine::Button* save = ui::Button(canvas, "SaveButton", "Save", {285, -600}, {130, 70}, Color::Rgba8(60, 130, 70));
    save->onClick.AddListener([editor] { editor->SaveOnClick(); });
    // Save and Replace are kept as nodes so RefreshCounts can hide them while the tile count is
    // not a multiple of 3. Add stays visible and relies on the same check inside SaveUnder.
    editor->saveButton = save->node();
    engine::Button* replace =
        ui::Button(canvas, "ReplaceButton", "Replace", {435, -600}, {150, 70}, Color::Rgba8(60, 130, 70));
    replace->onClick.AddListener([editor] { editor->ReplaceOnClick(); });
    editor->replaceButton = replace->node();
    ui::Button(canvas, "AddButton", "Add as new level", {-330, -690}, {360, 70}, Color::Rgba8(60, 130, 70))
        ->onClick.AddListener([editor] { editor->AddOnClick(); });
    // Beside Generate's row of files: a level searched for the careful bot's win rate typed here.
    editor->targetField = ui::Field(canvas, "TargetField", "win 0.6", {-45, -690}, {180, 70});
    engine::Button* forDifficulty = ui::Button(canvas, "GenerateForDifficultyButton", "Generate for difficulty",
                                               {295, -690}, {450, 70}, Color::Rgba8(60, 110, 100));
    forDifficulty->onClick.AddListener([editor] { editor->GenerateForDifficultyOnClick(); });
    // Kept because the caption changes to "Stop" while a search runs, when the same button cancels
    // it.
    editor->txtGenerateForDifficulty = forDifficulty->node()->FindChild("Caption")->GetComponent<engine::Text>();

    // Shared by Load picture, Convert and dropped files, which put their path here before either
    // action reads it.
    editor->pathField = ui::Field(canvas, "PathField", "picture file (.png)", {-200, -780}, {620, 70});
    ui::Button(canvas, "LoadPictureButton", "Load picture", {235, -780}, {230, 70}, Color::Rgba8(90, 80, 140))
        ->onClick.AddListener([editor] { editor->LoadPictureOnClick(); });
    engine::Button* convert =
        ui::Button(canvas, "ImportPictureButton", "Convert", {440, -780}, {160, 70}, Color::Rgba8(90, 80, 140));
    convert->onClick.AddListener([editor] { editor->ImportPictureOnClick(); });
    // Also the drop target: a file let go over this button is converted, and one dropped elsewhere
    // is loaded as a level picture.
    editor->DragImgHereToImportAndSpawn = convert->node();

    ui::Button(canvas, "PlayButton", "Play", {300, -880}, {360, 90}, Color::Rgba8(230, 150, 40))
        ->onClick.AddListener([editor] { editor->PlayOnClick(); });
    editor->txtStatus = ui::Label(canvas, "Status", "", {-190, -880}, {620, 90}, 28, Color::Rgba8(200, 230, 255));

    // ---- the question before unsaved changes are lost ----
    Node* confirm = root->AddChild("ConfirmPanel");
    confirm->StretchToParent();
    confirm->AddComponent<engine::Image>()->color = Color{0, 0, 0, 0.6f};
    Node* box = ui::Rect(confirm, "Box", {0, 0}, {820, 380});
    box->AddComponent<engine::Image>()->color = Color::Rgba8(50, 56, 76);
    // Left empty because AskBeforeLosing writes a question that names the pending action.
    editor->txtConfirm =
        ui::Label(box, "Question", "", {0, 70}, {760, 180}, 36, Color::White(), engine::TextAnchor::MiddleCenter);
    ui::Button(box, "YesButton", "Yes, go on", {-180, -110}, {300, 90}, Color::Rgba8(160, 70, 60))
        ->onClick.AddListener([editor] { editor->ConfirmYesOnClick(); });
    ui::Button(box, "NoButton", "Keep editing", {180, -110}, {300, 90})->onClick.AddListener([editor] {
        editor->ConfirmNoOnClick();
    });
    // Hidden until AskBeforeLosing needs it. Its active state is also what HandleShortcuts checks
    // to hold back the editing keys.
    confirm->SetActive(false);
    editor->confirmPanel = confirm;
}

// Builds the normal gameplay scene and adds three things to it: a guard for the player's record,
// the drawn level as override, and a button back to the editor. It relies on PlayOnClick having
// filled the session first.
void BuildEditorTestPlayScene(engine::Scene& scene) {
    // The drawing plays as a chapter level, never as a tutorial map; the record is put back
    // afterwards (EditorTestPlayGuard).
    if (CurrentEditorSession().playerData) {
        // The flags are changed on the live record only when a copy is held to restore from, and
        // before the gameplay scene is built, so that code reading them during the build already
        // sees the tutorials as done.
        DataManager& data = DataManager::Instance();
        data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    }
    BuildGameplayScene(scene);
    Node* root = scene.root();
    root->AddChild("EditorTestPlayGuard")->AddComponent<EditorTestPlayGuard>();
    // The session's testLevel is the record PlayOnClick made from the drawing, which may never
    // have been saved to a file.
    if (Node* n = root->FindChild("GameController"))
        if (auto* game = n->GetComponent<GameController>()) game->levelOverride = CurrentEditorSession().testLevel;
    Node* overlay = root->AddChild("EditorTestPlayOverlay");
    overlay->StretchToParent();
    // The listener captures nothing because the editor's controller belongs to another scene. What
    // it needs on return is in the session, whose returning flag makes Start restore the drawing.
    ui::Button(overlay, "BackToEditorButton", "Back to editor", {340, 745}, {300, 80}, Color::Rgba8(70, 90, 130))
        ->onClick.AddListener([] {
            if (SceneLoader::Instance()) SceneLoader::LoadLevel(LevelEditorSceneController::kSceneName, true);
            else (void)engine::Engine::Current().LoadScene(LevelEditorSceneController::kSceneName);
        });
}

// Ties scene names to builder functions. It has to run before anything changes to these scenes,
// since Play and Back to editor reach them by name.
void RegisterEditorScenes(engine::Engine& engine) {
    engine.RegisterScene(LevelEditorSceneController::kSceneName, BuildLevelEditorScene);
    engine.RegisterScene(LevelEditorSceneController::kTestPlayScene, BuildEditorTestPlayScene);
    engine.RegisterScene("ArrangeLevels", BuildArrangeLevelsScene);
}

}  // namespace kestrune::editor
