// The "LevelEditor" scene's one controller. It owns the level being drawn (EditorLevel), its
// layer grids and layer buttons, the symmetry mode and alternate type, and routes the buttons,
// the 3D toggle and the keyboard shortcuts to the operations. On top of the designers' editor it
// keeps an undo history (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y redo; a paint stroke is one step), marks
// unsaved changes and asks before they are lost, shows the level's figures as it is painted, and
// test-plays the drawing in the play scene, coming back with everything as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ImportLevelImageInfo.h"
#include "data/DataManager.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tools/editor/DifficultyGeneration.h"
#include "tools/editor/EditorComponents.h"
#include "tools/editor/EditorHistory.h"
#include "tools/editor/EditorLevel.h"
#include "tools/editor/LevelFiles.h"
#include "tools/editor/LevelGenerator.h"
#include "tools/editor/LiveDifficulty.h"

namespace kestrune::editor {

class LevelEditorSceneController : public engine::Component {
public:
    // ---- the designers' fields ----
    int editingLevel = -1;
    int editingLayer = -1;
    int currentLayerCount = 0;
    engine::Handle<engine::Node> allLayersContainer;
    std::vector<engine::Handle<EditorTileLayerContainerController>> layerContainers;
    engine::Handle<engine::Node> layerButtonsContainer;
    std::vector<engine::Handle<LayerButtonController>> layerButtons;
    int tileCount = 0;
    int revealCount = 0;
    engine::Handle<engine::Text> txtTileCount, txtRevealTile;
    engine::Handle<engine::Node> replaceButton, saveButton, warningText;
    std::vector<engine::Handle<AlternateButtonController>> alternateButtons;
    AlternateType currentAlternateType = AlternateType::Both;
    std::vector<engine::Handle<SymmetryButtonController>> symmetryButtons;
    SymmetryType currentSymmetryType = SymmetryType::None;
    engine::Handle<LevelGenerator> generator;
    engine::Handle<engine::InputField> loadField, saveField;
    engine::Handle<engine::Toggle> toggle3D;
    float _3DTranslateOffset = 14;  // design pixels between layers in the 3D display

    // ---- beyond the designers' fields ----
    engine::Handle<engine::InputField> pathField;  // a picture file: stands in for the drop targets
    // A file dropped on the window over DragImgHereToImportAndSpawn is converted (9 x 9, two
    // layers, Decreasing); dropped anywhere else it is loaded as a level image.
    engine::Handle<engine::Node> DragImgHereToSpawnLevelImage, DragImgHereToImportAndSpawn;
    void OnFileDropped(const std::string& path, bool convert);
    engine::Handle<engine::Text> txtTitle, txtMetrics, txtStatus;
    // The bot's win rate and the solver's share of winnable deals of the drawing, measured off
    // the main thread (LiveDifficulty).
    engine::Handle<engine::Text> txtBot;
    LiveDifficulty::Settings liveSettings;
    // "Generate for difficulty": the careful bot's win rate asked for ("0.6" or "0.6:0.1"), the
    // button (its caption says "Stop" while the search runs) and the search's settings.
    engine::Handle<engine::InputField> targetField;
    engine::Handle<engine::Text> txtGenerateForDifficulty;
    DifficultySearchSettings difficultySettings;
    engine::Handle<engine::Node> confirmPanel;
    engine::Handle<engine::Text> txtConfirm;
    std::filesystem::path contentRoot = ".";
    // Scene to open with the Close button (and after the question, with unsaved changes).
    std::string closeScene = "Menu";

    // ---- handlers ----
    void SpawnNewLayer();
    void DeleteLayer();
    void LayerButtonOnClick(LayerButtonController& button) { SwitchToLayer(button.layer); }
    void ClearLayerOnClick(LayerButtonController& button);
    void SwitchToLayer(int layer);
    void SymmetryButtonOnClick(SymmetryButtonController& button);
    void AlternateButtonOnClick(AlternateButtonController& button);
    void _3DOnValueChanged(bool on);
    void RefreshDisplayIn3D();
    void ViewLevelOnClick();
    void LoadOnClick();
    void ReplaceOnClick();
    void AddOnClick();
    void SaveOnClick();
    [[nodiscard]] engine::Picture MakeLevelImage() const { return level_.MakeLevelImage(); }
    void SpawnWithTexture(const engine::Picture& tex);
    void SpawnWithInfo(const LevelInfo& levelInfo);
    void ImportAndSpawn(const ImportLevelImageInfo& importInfo);
    void LoadPictureOnClick();
    void ImportPictureOnClick();
    void Generate();
    // Starts the search for the target in targetField, or stops the one under way.
    void GenerateForDifficultyOnClick();
    [[nodiscard]] bool generatingForDifficulty() const { return search_ && search_->running(); }
    void GenerateDecreaseLayers();
    void RevertLevel();
    void Clear();
    void UndoOnClick();
    void RedoOnClick();
    void PlayOnClick();
    void CloseOnClick();
    void LayerMoveOnClick(engine::Vec2Int dir);
    void ShrinkLayerOnClick();
    void HollowLayerOnClick();
    void ConfirmYesOnClick();
    void ConfirmNoOnClick();

    // ---- what the grids and tests use ----
    [[nodiscard]] EditorLevel& level() { return level_; }
    [[nodiscard]] const EditorLevel& level() const { return level_; }
    [[nodiscard]] const EditorHistory& history() const { return history_; }
    [[nodiscard]] bool hasUnsavedChanges() const { return !(level_ == savedLevel_); }
    [[nodiscard]] const EditorMetrics& metrics() const { return metrics_; }
    [[nodiscard]] const std::string& status() const { return status_; }
    // Every edit that is not a paint stroke ends with this: one undo step when the level changed.
    void CommitEdit();

    void Start() override;
    void Update() override;
    void OnDestroy() override {
        live_.reset();
        search_.reset();
    }
    // Closing the window with unsaved changes asks first (as Close and Escape do).
    [[nodiscard]] bool OnApplicationWantsToQuit() override;
    // The drawing as a playable record: the design values of the last Generate for difficulty,
    // else those a fresh drawing gets, kept within the deal limits of the drawing as it is now.
    [[nodiscard]] std::shared_ptr<LevelInfo> PlayableRecord() const;
    [[nodiscard]] const std::string& botText() const { return botText_; }
    static constexpr int kStandInTileTypes = 15;
    // The chapter whose tile types the bot's figures and the search deal.
    static void DealingChapter(ChapterInfo& chapter, ComboInfo& combo);
    // The level the last Generate for difficulty brought, with its figures.
    [[nodiscard]] const std::optional<DifficultyCandidate>& generatedForDifficulty() const { return generated_; }

    // The scene the Play button opens; the editor scenes register it.
    static constexpr const char* kTestPlayScene = "EditorTestPlay";
    static constexpr const char* kSceneName = "LevelEditor";

private:
    void SyncLayerObjects();
    void RefreshSymmetryButtons();
    void RefreshAlternateButtons();
    // After level_ was replaced whole (loaded, undone, redone): its alternate type, 3D flag and
    // layers shown again.
    void ShowWholeLevel();
    void RefreshTiles();
    void RefreshCounts();
    void RefreshTitle();
    void HandleShortcuts();
    void SetStatus(std::string text, bool problem = false);
    // Runs `action` now, or after a question when unsaved changes would be lost.
    void AskBeforeLosing(const std::string& what, std::function<void()> action);
    void SaveUnder(const std::string& nameOrNumber, SaveMode mode);
    void MarkSaved(const std::string& name);
    void ChangeScene(const std::string& name);
    [[nodiscard]] bool TypingInAField() const;

    EditorLevel level_;
    EditorLevel committed_;   // the level as of the last undo step
    EditorLevel savedLevel_;  // the level as last saved or loaded
    EditorHistory history_;
    EditorMetrics metrics_;
    bool metricsValid_ = false;
    EditorLevel metricsOf_;
    bool viewMode_ = false;
    std::string status_;
    std::string levelName_;  // the number or name last loaded or saved
    std::function<void()> pendingConfirm_;
    std::unique_ptr<LiveDifficulty> live_;
    std::unique_ptr<DifficultyGeneration> search_;
    // Design values that came with the drawing (Generate for difficulty); dropped when another
    // level is loaded, generated or cleared.
    struct DesignValues {
        int usedTileTypeCount = 0, unknownTileCount = 0, planted2 = 0, planted3 = 0;
    };
    std::optional<DesignValues> designValues_;
    std::optional<DifficultyCandidate> generated_;
    void ApplyDesignValues(LevelInfo& record) const;
    void SetGenerateForDifficultyCaption();
    bool botDirty_ = false;
    double botChangedAt_ = 0;
    std::string botText_;
    void RefreshBot();
    void SetBotText(std::string text);
};

// What survives a test play: the whole editor state, put back when the editor opens again.
struct EditorSession {
    EditorLevel level, committed, saved;
    EditorHistory history;
    int editingLayer = 0, editingLevel = -1;
    SymmetryType symmetry = SymmetryType::None;
    std::string loadText, saveText, pathText, levelName;
    bool returning = false;
    std::shared_ptr<LevelInfo> testLevel;
    // The player record as it was before the test play: put back when the test play ends, so a
    // test play counts no play, spends no item and records no progress.
    std::optional<DataManager> playerData;
};

// In the test play scene: puts the player record back when the scene goes (or the program quits).
class EditorTestPlayGuard : public engine::Component {
public:
    void OnDestroy() override { RestorePlayerData(); }
    void OnApplicationQuit() override { RestorePlayerData(); }
    static void RestorePlayerData();
};
EditorSession& CurrentEditorSession();

}  // namespace kestrune::editor
