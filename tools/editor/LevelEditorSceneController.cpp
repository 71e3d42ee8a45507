/*
 * Runs the level editor: it holds the drawing, follows mouse, keyboard and button input, and keeps
 * grids, figures and title in step with it. The drawing in level_ is the single source; each frame
 * commits a finished edit to the undo history and then redraws grids and counts from it.
 * committed_ is the state the next undo step returns to, and savedLevel_ is the last saved or
 * loaded one, so code that replaces level_ has to decide what happens to both. Actions that would
 * discard work pass through AskBeforeLosing, which may run them later. A static session carries
 * the editor's state across a test play, while the win-rate measurement and the difficulty search
 * report back through handles that can outlive the editor.
 */
#include "tools/editor/LevelEditorSceneController.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "app/SceneLoader.h"
#include "content/GameInformation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Input.h"
#include "tools/editor/EditorUi.h"
#include "tools/editor/LevelFiles.h"

namespace kestrune::editor {

using engine::Input;
using engine::Key;
using engine::Vec2Int;

// A function-local static, so it outlives the scenes and exists once per run. Callers get a
// reference and change the shared state directly.
EditorSession& CurrentEditorSession() {
    static EditorSession session;
    return session;
}

// Uses default settings and takes just the symmetry from the editor; without a controller the
// drawing is made with no symmetry.
std::vector<LayerMatrix> LevelGenerator::Generate() const {
    const SymmetryType symmetry = sceneController ? sceneController->currentSymmetryType : SymmetryType::None;
    return GenerateLevelGrids(Settings(), symmetry);
}

namespace {

// Seconds on the steady clock, which does not jump when the system time is set. The value means
// something only as a difference between two calls.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The banding itself is in RevealBandOf. White is reached just for a value outside the three
// cases, which also keeps a return on every path.
engine::Color RevealColour(int reveal) {
    switch (RevealBandOf(reveal)) {
        case RevealBand::Red: return engine::Color::Rgba8(235, 70, 60);
        case RevealBand::Yellow: return engine::Color::Rgba8(240, 200, 40);
        case RevealBand::Green: return engine::Color::Rgba8(80, 200, 90);
    }
    return engine::Color::White();
}

}  // namespace

// ---- start and every frame ----

void LevelEditorSceneController::Start() {
    // The scene builder leaves these callbacks unset, so the choice buttons take effect from here
    // on.
    for (auto& b : symmetryButtons)
        if (b) b->onClick = [this](SymmetryButtonController& s) { SymmetryButtonOnClick(s); };
    for (auto& b : alternateButtons)
        if (b) b->onClick = [this](AlternateButtonController& a) { AlternateButtonOnClick(a); };

    EditorSession& session = CurrentEditorSession();
    // The flag is cleared at once so that it serves for one return; a later opening of the editor
    // without a test play starts with a new level.
    if (session.returning) {
        // Back from a test play: everything as it was.
        session.returning = false;
        // The undo history and the committed and saved states come back together with the drawing.
        // Restoring the drawing alone would make it look like a fresh edit.
        level_ = session.level;
        committed_ = session.committed;
        savedLevel_ = session.saved;
        history_ = session.history;
        editingLevel = session.editingLevel;
        currentSymmetryType = session.symmetry;
        levelName_ = session.levelName;
        if (loadField) loadField->SetTextWithoutNotify(session.loadText);
        if (saveField) saveField->SetTextWithoutNotify(session.saveText);
        if (pathField) pathField->SetTextWithoutNotify(session.pathText);
        currentAlternateType = level_.alternateType;
        // Grids and layer buttons have to exist before a layer is selected, since SwitchToLayer
        // refreshes the buttons and tiles already there.
        SyncLayerObjects();
        // A stored layer of -1 means the whole level was being viewed, so that view is opened
        // again.
        if (session.editingLayer >= 0) SwitchToLayer(session.editingLayer);
        else ViewLevelOnClick();
        SetStatus("Back from the test play");
    } else {
        level_ = EditorLevel{};
        level_.alternateType = currentAlternateType;
        level_.SpawnNewLayer();
        // A new level with its single empty layer counts as committed and saved: it leaves no undo
        // step and can be closed without a question.
        committed_ = level_;
        savedLevel_ = level_;
        SyncLayerObjects();
        SwitchToLayer(0);
    }
    // Set without notifying, as _3DOnValueChanged would otherwise treat this as an edit.
    if (toggle3D) toggle3D->SetIsOnWithoutNotify(level_.displayIn3D);
    RefreshSymmetryButtons();
    RefreshAlternateButtons();
    RefreshDisplayIn3D();
    RefreshTiles();
    RefreshCounts();
}

void LevelEditorSceneController::Update() {
    // A paint stroke is one undo step: it is committed once no mouse button is held.
    if (!Input::GetMouseButton(0) && !Input::GetMouseButton(1)) CommitEdit();
    // The order matters: the grids must match the layers before tiles are refreshed, and the
    // counts must be up to date before RefreshBot looks at the tile count and the changed flag.
    SyncLayerObjects();
    RefreshTiles();
    RefreshCounts();
    RefreshBot();
    HandleShortcuts();
    // Of several files dropped together, the first is used. The pointer's position at that moment
    // decides between converting and loading.
    if (engine::InputState* input = Input::State(); input && !input->droppedFiles().empty()) {
        const engine::Node* convertTarget = DragImgHereToImportAndSpawn.get();
        const bool convert = convertTarget && convertTarget->WorldRect().Contains(Input::mousePosition());
        OnFileDropped(input->droppedFiles().front(), convert);
    }
}

// The path goes through the field because both actions read it from there; the user also sees what
// was dropped.
void LevelEditorSceneController::OnFileDropped(const std::string& path, bool convert) {
    if (pathField) pathField->SetTextWithoutNotify(path);
    if (convert) ImportPictureOnClick();
    else LoadPictureOnClick();
}

void LevelEditorSceneController::SetBotText(std::string text) {
    botText_ = std::move(text);
    if (txtBot) txtBot->text = botText_;
}

// Called every frame but does its work once per change: RefreshCounts sets botDirty_ and the time,
// and this waits 0.4 seconds from that time, so steady painting keeps pushing the measurement
// back.
void LevelEditorSceneController::RefreshBot() {
    // Measured once the drawing has rested a moment and no stroke is under way.
    if (!botDirty_ || Now() - botChangedAt_ < 0.4 || Input::GetMouseButton(0) || Input::GetMouseButton(1)) return;
    // Cleared before the tile count is tested, so an unplayable drawing gets its message once and
    // not in every frame.
    botDirty_ = false;
    if (tileCount == 0 || tileCount % 3 != 0) {
        // A measurement still running would belong to an earlier drawing and would overwrite the
        // message set next.
        if (live_) live_->Cancel();
        return SetBotText(tileCount == 0 ? "Paint tiles: the bot and the solver play the level as it grows"
                                         : "Bot win rate: needs a tile count divisible by 3");
    }
    if (!live_) live_ = std::make_unique<LiveDifficulty>();
    SetBotText("Bot win rate and winnable deals: measuring...");
    ChapterInfo chapter;
    ComboInfo combo;
    DealingChapter(chapter, combo);
    // The result arrives later through the main thread, when the scene may have changed; the
    // handle then gives null and the result is dropped.
    engine::Handle<LevelEditorSceneController> self(this);
    live_->Measure(*PlayableRecord(), chapter, combo, liveSettings, engine().mainThread(),
                   [self](LiveDifficulty::Result r) {
                       LevelEditorSceneController* e = self.get();
                       if (!e) return;
                       if (!r.ok()) return e->SetBotText("Bot win rate: " + r.error);
                       // Rounds to the nearest percent in whole numbers by adding half the
                       // divisor: 2 wins in 3 plays give (200 + 1) / 3 = 67. Zero plays give 0
                       // instead of a division by zero.
                       const int percent = r.runs > 0 ? (100 * r.wins + r.runs / 2) / r.runs : 0;
                       std::string text = fmt::format("Bot win rate: {}% of {} plays   Winnable deals: {} of {}",
                                                      percent, r.runs, r.winnable, r.deals);
                       if (r.unknown > 0) text += fmt::format(" ({} undecided)", r.unknown);
                       e->SetBotText(text);
                   });
}

// Fills both outputs for dealing tiles, and is shared by the live measurement and the difficulty
// search so that their figures rest on the same tile types. Without a catalogue, combo stays as
// the caller made it.
void LevelEditorSceneController::DealingChapter(ChapterInfo& chapter, ComboInfo& combo) {
    // The tile types of the first chapter; without a catalogue as many stand-ins as a shipped
    // chapter has, so the figures are those the level would show in the game.
    if (const GameInformation* catalogue = GameInformation::Instance()) {
        if (!catalogue->chapterInfos.empty()) chapter = catalogue->chapterInfos.front();
        combo = catalogue->comboInfo;
    }
    // Also covers a catalogue whose first chapter lists no tile types. The ids start at 1.
    if (chapter.tileTypeInfos.empty())
        for (int id = 1; id <= kStandInTileTypes; ++id) chapter.tileTypeInfos.push_back(TileTypeInfo{id, "", ""});
}

// Turns the drawing into a level that can be dealt, with default rules scaled to its triples. With
// 30 tiles there are 10 triples, giving 5 types and minimums of 2 and 2; with 6 tiles there are 2
// triples, giving 2 types and minimums of 1 and 0. Design values from a difficulty search, if
// held, replace these defaults.
std::shared_ptr<LevelInfo> LevelEditorSceneController::PlayableRecord() const {
    auto record = std::make_shared<LevelInfo>(level_.ToLevelInfo());
    const int triples = record->tileCount / 3;
    record->usedTileTypeCount = std::clamp(triples, 1, 5);
    record->minNumberOfTileComboStayOn2Layer = std::min(2, triples / 2);
    record->minNumberOfTileComboStayOn3Layer = std::min(2, (triples - record->minNumberOfTileComboStayOn2Layer) / 2);
    ApplyDesignValues(*record);
    return record;
}

void LevelEditorSceneController::ApplyDesignValues(LevelInfo& record) const {
    // Without values from a difficulty search the record keeps what the caller put in it.
    if (!designValues_) return;
    // The drawing may have been painted on since: the values stay within its deal limits.
    const int triples = record.tileCount / 3;
    record.usedTileTypeCount = std::max(1, designValues_->usedTileTypeCount);
    record.unknownTileCount = std::clamp(designValues_->unknownTileCount, 0, record.tileCount);
    // The 3-layer figure is limited first and the 2-layer one gets what remains, so their sum
    // never exceeds the triples. With 12 tiles, or 4 triples, planted values of 3 and 2 become 3
    // and 1.
    record.minNumberOfTileComboStayOn3Layer = std::clamp(designValues_->planted3, 0, triples);
    record.minNumberOfTileComboStayOn2Layer =
        std::clamp(designValues_->planted2, 0, triples - record.minNumberOfTileComboStayOn3Layer);
}

// Puts the state before the edit into the history and takes the present one as the new baseline.
// With no difference it does nothing, so it can be called freely, also right after another method
// has already committed.
void LevelEditorSceneController::CommitEdit() {
    if (level_ == committed_) return;
    history_.Record(committed_);
    committed_ = level_;
}

// Keeps letters and digits typed into a field from also acting as editor shortcuts.
bool LevelEditorSceneController::TypingInAField() const {
    for (const auto& f : {loadField, saveField, pathField, targetField})
        if (f && f->isFocused()) return true;
    return false;
}

void LevelEditorSceneController::HandleShortcuts() {
    if (TypingInAField()) return;
    // Escape (the back key) answers "keep editing" to an open question, else closes the editor.
    if (Input::GetKeyDown(Key::Escape)) {
        if (confirmPanel && confirmPanel->activeSelf()) ConfirmNoOnClick();
        else CloseOnClick();
        return;
    }
    // While a question is open, no key may change the drawing the question is about.
    if (confirmPanel && confirmPanel->activeSelf()) return;
    const bool ctrl = Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl);
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    // Returns whether or not a shortcut matched, so that Ctrl with S, A or a digit does not fall
    // through to the plain keys below.
    if (ctrl) {
        if (Input::GetKeyDown(Key::Z)) shift ? RedoOnClick() : UndoOnClick();
        if (Input::GetKeyDown(Key::Y)) RedoOnClick();
        return;
    }
    if (editingLayer != -1) {
        if (Input::GetKeyDown(Key::UpArrow)) LayerMoveOnClick({0, 1});
        if (Input::GetKeyDown(Key::DownArrow)) LayerMoveOnClick({0, -1});
        if (Input::GetKeyDown(Key::LeftArrow)) LayerMoveOnClick({-1, 0});
        if (Input::GetKeyDown(Key::RightArrow)) LayerMoveOnClick({1, 0});
    }
    // Puts the next or previous number in the load field; with level 5 open, D gives 6 and A gives
    // 4. The level itself is not loaded until Load is pressed.
    if (editingLevel != -1 && loadField) {
        if (Input::GetKeyDown(Key::D)) loadField->SetText(std::to_string(editingLevel + 1));
        if (Input::GetKeyDown(Key::A)) loadField->SetText(std::to_string(editingLevel - 1));
    }
    if (Input::GetKeyDown(Key::BackQuote)) SwitchToLayer(0);
    // Key 0 picks the bottom layer and key 9 the tenth; layers above that need their buttons. The
    // cast relies on the digit keys having consecutive values.
    for (int n = 0; n < std::min(currentLayerCount, 10); ++n)
        if (Input::GetKeyDown(static_cast<Key>(static_cast<int>(Key::Alpha0) + n))) SwitchToLayer(n);
    // Tested again because a digit key in this same frame may have switched from the whole view to
    // a layer.
    if (editingLayer != -1) {
        if (Input::GetKeyDown(Key::S)) ShrinkLayerOnClick();
        if (Input::GetKeyDown(Key::Space)) HollowLayerOnClick();
    }
}

// ---- layer objects follow the level ----

void LevelEditorSceneController::SyncLayerObjects() {
    // Makes grids and layer buttons match level_. It compares before it builds, so when nothing
    // differs it leaves the nodes alone, which is what lets Update call it every frame.
    engine::Engine& eng = engine();
    const int want = level_.layerCount();
    // The first grid whose layer no longer matches (count or size): it and all above are rebuilt,
    // so the grids stay in layer order on screen.
    int keep = 0;
    // If the second of three layers changed its size, keep stops at 1, and the grids with index 1
    // and 2 are destroyed and built again. A grid whose handle has gone empty stops the count in
    // the same way.
    while (
        keep < want && keep < static_cast<int>(layerContainers.size()) && layerContainers[static_cast<size_t>(keep)] &&
        layerContainers[static_cast<size_t>(keep)]->layerSize == level_.layers[static_cast<size_t>(keep)].layerSize())
        ++keep;
    for (size_t i = static_cast<size_t>(keep); i < layerContainers.size(); ++i)
        if (layerContainers[i]) eng.Destroy(layerContainers[i]->node());
    // Drops the handles of the destroyed grids, so that the loop below appends at the right index.
    layerContainers.resize(static_cast<size_t>(keep));
    for (int l = keep; l < want && allLayersContainer; ++l) {
        engine::Node* n = allLayersContainer->AddChild(fmt::format("Layer{}", l));
        auto* grid = n->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = {EditorTileLayerContainerController::kCell, EditorTileLayerContainerController::kCell};
        grid->spacing = {EditorTileLayerContainerController::kSpacing, EditorTileLayerContainerController::kSpacing};
        grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        // The grid gets a pointer back to the editor and its layer index, since its tiles and
        // layer operations work on the editor's level.
        auto* container = n->AddComponent<EditorTileLayerContainerController>();
        container->levelEditorSceneController = this;
        container->layer = l;
        container->gridLayoutGroup = grid;
        container->Spawn(level_.layers[static_cast<size_t>(l)].layerSize());
        layerContainers.emplace_back(container);
    }

    const int buttons = static_cast<int>(layerButtons.size());
    // Buttons do not depend on a layer's size, so unlike the grids they are just added or removed
    // at the end.
    for (int i = want; i < buttons; ++i)
        if (layerButtons[static_cast<size_t>(i)]) eng.Destroy(layerButtons[static_cast<size_t>(i)]->node());
    if (buttons > want) layerButtons.resize(static_cast<size_t>(want));
    for (int l = buttons; l < want && layerButtonsContainer; ++l) {
        engine::Node* n = layerButtonsContainer->AddChild(fmt::format("LayerButton{}", l));
        n->sizeDelta = {76, 76};
        n->AddComponent<engine::Image>()->color = engine::Color::Rgba8(90, 110, 150);
        engine::Node* border = n->AddChild("Border");
        // Anchored along the bottom edge: full button width, 10 high. It is the mark that Refresh
        // shows for the selected layer.
        border->anchorMin = {0, 0};
        border->anchorMax = {1, 0};
        border->pivot = {0.5f, 0};
        border->sizeDelta = {0, 10};
        border->AddComponent<engine::Image>()->color = engine::Color::Rgba8(255, 200, 60);
        border->GetComponent<engine::Image>()->raycastTarget = false;
        engine::Node* label = n->AddChild("Number");
        label->StretchToParent();
        auto* text = label->AddComponent<engine::Text>();
        text->fontSize = 36;
        text->raycastTarget = false;
        auto* button = n->AddComponent<LayerButtonController>();
        button->border = border;
        button->txtLayer = text;
        // Both callbacks pass the button itself, and the editor reads the layer number from it, so
        // no index is captured here.
        button->onClick = [this](LayerButtonController& b) { LayerButtonOnClick(b); };
        button->clearOnClick = [this](LayerButtonController& b) { ClearLayerOnClick(b); };
        auto* click = n->AddComponent<engine::Button>();
        // Capturing the raw pointer works because the controller and this Button sit on the same
        // node and are destroyed together.
        click->onClick.AddListener([button] { button->OnClick(); });
        // A small clear control in the button's corner.
        engine::Node* clear = n->AddChild("Clear");
        clear->anchorMin = clear->anchorMax = {1, 1};
        clear->pivot = {1, 1};
        clear->sizeDelta = {26, 26};
        clear->AddComponent<engine::Image>()->color = engine::Color::Rgba8(200, 70, 60);
        auto* clearButton = clear->AddComponent<engine::Button>();
        clearButton->onClick.AddListener([button] { button->ClearOnClick(); });
        // A button made while its layer is already selected has to show its border from the start.
        button->Refresh(l == editingLayer, l);
        layerButtons.emplace_back(button);
    }
    // New grids start without the 3D offset, so a changed count lays the stack out again.
    if (currentLayerCount != want) {
        currentLayerCount = want;
        RefreshDisplayIn3D();
    }
    // When the edited layer was removed, editing moves to the new top layer: with layer 3 open and
    // three layers left, it goes to layer 2. The whole view, at -1, is not affected.
    if (editingLayer >= want) SwitchToLayer(want - 1);
}

void LevelEditorSceneController::RefreshTiles() {
    // The covered state is worked out just for the whole view. With one layer open, the tiles of
    // the other layers are shown as not edited instead.
    const bool viewing = editingLayer == -1;
    EditorView view;
    if (viewing) view = level_.View();
    for (size_t l = 0; l < layerContainers.size() && l < level_.layers.size(); ++l) {
        EditorTileLayerContainerController* c = layerContainers[l].get();
        if (!c) continue;
        const EditorLayerGrid& grid = level_.layers[l];
        const bool edited = static_cast<int>(l) == editingLayer;
        for (size_t i = 0; i < c->editorTileList.size(); ++i) {
            EditorTileController* t = c->editorTileList[i].get();
            if (!t) continue;
            // Copied from the level each time, so an undo or a load needs no separate update of
            // the tiles.
            t->included = grid.included(t->pos);
            const bool covered = viewing && i < view.covered[l].size() && view.covered[l][i] == 1;
            t->ApplyLooks(covered, !viewing && !edited, edited);
            // A tile on a layer that is no longer edited must not keep a hover mark from before
            // the switch.
            if (!viewing && !edited) t->isMouseHovering = false;
        }
    }
}

void LevelEditorSceneController::RefreshCounts() {
    tileCount = level_.TileCount();
    if (txtTileCount) txtTileCount->text = "Tile count: " + std::to_string(tileCount);
    // An empty drawing passes, as 0 is divisible by 3: Save stays visible and no warning shows.
    // PlayOnClick and RefreshBot therefore test for zero themselves.
    const bool divisible = tileCount % 3 == 0;
    if (replaceButton) replaceButton->SetActive(divisible);
    if (saveButton) saveButton->SetActive(divisible);
    if (warningText) warningText->SetActive(!divisible);
    // The figures are recounted only when the drawing changed (a stroke costs one recount per
    // frame it changes something).
    if (!metricsValid_ || !(metricsOf_ == level_)) {
        metrics_ = level_.Metrics();
        metricsOf_ = level_;
        metricsValid_ = true;
        // Starts the waiting time of RefreshBot anew and stops a running measurement, whose result
        // would describe the older drawing.
        botDirty_ = true;
        botChangedAt_ = Now();
        if (live_ && live_->running()) live_->Cancel();
    }
    revealCount = metrics_.revealCount;
    if (txtRevealTile) {
        txtRevealTile->text = "Reveal tile: " + std::to_string(revealCount);
        txtRevealTile->color = RevealColour(revealCount);
    }
    if (txtMetrics)
        txtMetrics->text = fmt::format("Difficulty: {:.1f}   Uncovering picks: {}   Layers: {}", metrics_.difficulty,
                                       metrics_.unHiddenActions, level_.layerCount());
    RefreshTitle();
}

// Runs with each RefreshCounts, so the unsaved mark follows painting and undo without being told.
void LevelEditorSceneController::RefreshTitle() {
    if (!txtTitle) return;
    std::string title = levelName_.empty() ? "Level editor: new level" : "Level editor: level " + levelName_;
    if (hasUnsavedChanges()) title += "  * unsaved";
    txtTitle->text = title;
}

void LevelEditorSceneController::SetStatus(std::string text, bool problem) {
    status_ = std::move(text);
    ui::ShowStatus(txtStatus.get(), "Level editor", status_, problem);
}

// ---- layers ----

void LevelEditorSceneController::SpawnNewLayer() {
    // The grids are brought up to date at once and not in the next frame, and the commit makes the
    // new layer an undo step of its own.
    level_.SpawnNewLayer();
    SyncLayerObjects();
    CommitEdit();
}

void LevelEditorSceneController::DeleteLayer() {
    level_.DeleteLayer();
    SyncLayerObjects();
    CommitEdit();
}

// Works on the layer of the pressed button, which need not be the one being edited. A number
// outside the level is ignored.
void LevelEditorSceneController::ClearLayerOnClick(LayerButtonController& button) {
    if (button.layer < 0 || button.layer >= level_.layerCount()) return;
    // Reported per tile, so mirrored: with symmetry the result is the same empty layer.
    level_.layers[static_cast<size_t>(button.layer)].ClearAll();
    CommitEdit();
}

// Takes the layer as given, without a range check, so callers pass an existing layer; -1 stands
// for the whole view and leaves no button marked.
void LevelEditorSceneController::SwitchToLayer(int layer) {
    editingLayer = layer;
    for (auto& b : layerButtons)
        if (b) b->Refresh(b->layer == editingLayer);
    RefreshTiles();
}

// Symmetry is a setting of the editor and not of the level, so a change makes no undo step and
// leaves the existing tiles alone.
void LevelEditorSceneController::SymmetryButtonOnClick(SymmetryButtonController& button) {
    currentSymmetryType = button.type;
    RefreshSymmetryButtons();
}

// Unlike symmetry, this is stored in the level, so a change is committed. Pressing the type
// already in use stops before the level is touched.
void LevelEditorSceneController::AlternateButtonOnClick(AlternateButtonController& button) {
    currentAlternateType = button.type;
    RefreshAlternateButtons();
    if (level_.alternateType == button.type) return;
    // The grids are synced afterwards in case the new type alters layer sizes.
    level_.SetAlternateType(button.type);
    SyncLayerObjects();
    CommitEdit();
}

void LevelEditorSceneController::RefreshSymmetryButtons() {
    for (auto& b : symmetryButtons)
        if (b) b->Refresh(b->type == currentSymmetryType);
}

void LevelEditorSceneController::RefreshAlternateButtons() {
    for (auto& b : alternateButtons)
        if (b) b->Refresh(b->type == currentAlternateType);
}

// Called after level_ was replaced as a whole. It takes the alternate type and the 3D switch from
// the new level, so the controls do not show those of the previous one.
void LevelEditorSceneController::ShowWholeLevel() {
    currentAlternateType = level_.alternateType;
    RefreshAlternateButtons();
    if (toggle3D) toggle3D->SetIsOnWithoutNotify(level_.displayIn3D);
    SyncLayerObjects();
    RefreshDisplayIn3D();
}

void LevelEditorSceneController::_3DOnValueChanged(bool on) {
    // The 3D display belongs to the level, so switching it can be undone and counts as a change.
    level_.displayIn3D = on;
    RefreshDisplayIn3D();
    CommitEdit();
}

void LevelEditorSceneController::RefreshDisplayIn3D() {
    if (layerContainers.empty() || !layerContainers[0]) return;
    const engine::Vec2 base = layerContainers[0]->node()->anchoredPosition;
    const bool on = level_.displayIn3D;
    // The bottom layer is the fixed point and the others shift left and up by their index: with an
    // offset of 5, layer 2 sits 10 left of and 10 above it. Positions are set from the base, not
    // added to, so repeated calls do not drift; with 3D off they return to the base.
    for (size_t a = 1; a < layerContainers.size(); ++a) {
        if (!layerContainers[a]) continue;
        const float k = on ? static_cast<float>(a) * _3DTranslateOffset : 0.0f;
        layerContainers[a]->node()->anchoredPosition = {base.x - k, base.y + k};
    }
}

void LevelEditorSceneController::LayerMoveOnClick(Vec2Int dir) {
    // The whole view, at -1, has no layer to move. The check is against the grids, as the move is
    // carried out by the layer's own grid; the two operations below guard in the same way.
    if (editingLayer < 0 || editingLayer >= static_cast<int>(layerContainers.size())) return;
    layerContainers[static_cast<size_t>(editingLayer)]->TranslateLayer(dir);
    CommitEdit();
}

void LevelEditorSceneController::ShrinkLayerOnClick() {
    if (editingLayer < 0 || editingLayer >= static_cast<int>(layerContainers.size())) return;
    layerContainers[static_cast<size_t>(editingLayer)]->ScaleDownLayer();
    CommitEdit();
}

void LevelEditorSceneController::HollowLayerOnClick() {
    if (editingLayer < 0 || editingLayer >= static_cast<int>(layerContainers.size())) return;
    layerContainers[static_cast<size_t>(editingLayer)]->MakeHollow();
    CommitEdit();
}

void LevelEditorSceneController::Clear() {
    // Values found by a difficulty search describe the level being cleared and must not be written
    // into what is drawn next.
    designValues_.reset();
    level_.Clear();
    SyncLayerObjects();
    CommitEdit();
}

// ---- whole levels ----

void LevelEditorSceneController::ViewLevelOnClick() {
    editingLayer = -1;
    for (auto& b : layerButtons)
        if (b) b->Refresh(false);
    // The count is set here too, but RefreshCounts below replaces it with the one from the
    // metrics.
    revealCount = level_.View().revealCount;
    RefreshTiles();
    RefreshCounts();
}

// Wraps the picture in a record, so pictures and generated levels take the same way into the
// editor.
void LevelEditorSceneController::SpawnWithTexture(const engine::Picture& tex) {
    LevelInfo info;
    info.levelImage = tex;
    SpawnWithInfo(info);
}

// Replaces the whole drawing as one undo step. The chosen symmetry is applied while loading,
// unlike in LoadOnClick, which takes a stored level as it is.
void LevelEditorSceneController::SpawnWithInfo(const LevelInfo& levelInfo) {
    designValues_.reset();
    level_.LoadLevelInfo(levelInfo, currentSymmetryType);
    ShowWholeLevel();
    CommitEdit();
    ViewLevelOnClick();
}

void LevelEditorSceneController::ImportAndSpawn(const ImportLevelImageInfo& importInfo) {
    GameInformation::ImportResult r = GameInformation::ImportImageIntoLevelImage(importInfo, 0.99f);
    if (!r.ok()) {
        SetStatus("Picture not converted: " + r.error, true);
        return;
    }
    SpawnWithTexture(r.picture);
}

void LevelEditorSceneController::LoadPictureOnClick() {
    // Read now and captured, since the action may run later, after the question is answered; it
    // then uses the path from the time of the press.
    const std::string path = pathField ? pathField->text() : "";
    AskBeforeLosing("Load the picture", [this, path] {
        engine::Picture::LoadResult img = engine::Picture::LoadPng(path);
        if (!img.ok()) return SetStatus(img.error, true);
        SpawnWithTexture(img.picture);
        // The drawing no longer stands for a level file, so Replace must refuse until a level is
        // loaded or saved again.
        levelName_.clear();
        SetStatus("Loaded the picture " + path);
    });
}

void LevelEditorSceneController::ImportPictureOnClick() {
    const std::string path = pathField ? pathField->text() : "";
    AskBeforeLosing("Convert the picture", [this, path] {
        engine::Picture::LoadResult img = engine::Picture::LoadPng(path);
        if (!img.ok()) return SetStatus(img.error, true);
        ImportLevelImageInfo info;
        info.img = std::move(img.picture);
        info.size = {9, 9};
        info.layerCount = 2;
        info.layerArrangeType = LayerArrangeType::Decreasing;
        ImportAndSpawn(info);
        levelName_.clear();
        SetStatus("Converted the picture " + path);
    });
}

void LevelEditorSceneController::Generate() {
    AskBeforeLosing("Generate a new level", [this] {
        // Generated levels use the Both alternation; loading the record switches to it, so the
        // whole generation is one undo step.
        LevelInfo info;
        // Without a generator component the same function is called directly, so the button works
        // either way.
        info.layerMatrixList = generator ? generator->Generate() : GenerateLevelGrids({}, currentSymmetryType);
        info.levelImage = info.MakeLevelImageFromMatrixs();
        SpawnWithInfo(info);
        levelName_.clear();
        // With no numbered level open, the A and D keys leave the load field alone.
        editingLevel = -1;
        SetStatus(fmt::format("Generated {} layers, {} tiles", level_.layerCount(), level_.TileCount()));
    });
}

// Derived from the state of the search, so it has to be called after each start, stop and finish.
void LevelEditorSceneController::SetGenerateForDifficultyCaption() {
    if (txtGenerateForDifficulty)
        txtGenerateForDifficulty->text = generatingForDifficulty() ? "Stop" : "Generate for difficulty";
}

void LevelEditorSceneController::GenerateForDifficultyOnClick() {
    // The same button stops a running search. The drawing is untouched at that point, because a
    // result is loaded only on success.
    if (generatingForDifficulty()) {
        search_->Cancel();
        SetGenerateForDifficultyCaption();
        return SetStatus("Generating for difficulty stopped");
    }
    const std::string text = targetField ? targetField->text() : "";
    // The band starts at its default and keeps it when just the win rate is typed.
    double win = 0, band = difficultySettings.band;
    char extra = 0;
    // "0.6" reads one value and "0.6:0.1" two; a character after the band makes it three, which is
    // refused. An empty field gives less than one.
    const int read = std::sscanf(text.c_str(), "%lf:%lf%c", &win, &band, &extra);
    // Written as negated ranges so that a NaN, which fails every comparison, is refused as well.
    if (read < 1 || read > 2 || !(win >= 0 && win <= 1) || !(band > 0 && band <= 1))
        return SetStatus("Type the careful bot's win rate to aim at, 0 to 1 (and a band: 0.6:0.1)", true);
    AskBeforeLosing("Generate a level for difficulty", [this, win, band] {
        // A copy, so the typed target, the symmetry and the new seed do not stay in the editor's
        // own settings.
        DifficultySearchSettings settings = difficultySettings;
        settings.win = win;
        settings.band = band;
        // The editor's symmetry mode shapes the generator's drawing, as Generate does.
        if (currentSymmetryType != SymmetryType::None) settings.space.symmetry = currentSymmetryType;
        settings.seed = static_cast<std::uint64_t>(engine::Random::Shared().Next());
        ChapterInfo chapter;
        ComboInfo combo;
        DealingChapter(chapter, combo);
        if (!search_) search_ = std::make_unique<DifficultyGeneration>();
        // The search goes on while the editor runs and may finish after it is gone, so both
        // callbacks check this handle first.
        engine::Handle<LevelEditorSceneController> self(this);
        const std::string aim = fmt::format("{:.2f} +- {:.2f}", win, band);
        SetStatus(fmt::format("Generating for a win rate of {}: starting", aim));
        search_->Start(
            settings, chapter, combo, engine().mainThread(),
            [self, aim](const DifficultySearchProgress& p) {
                if (LevelEditorSceneController* e = self.get())
                    e->SetStatus(fmt::format("Generating for {}: shape {} of {}{}", aim, p.attempt, p.attempts,
                                             p.haveBest ? fmt::format(", nearest {:.0f}%", 100 * p.bestRate) : ""));
            },
            [self, aim](const DifficultySearchResult& r) {
                LevelEditorSceneController* e = self.get();
                if (!e) return;
                e->SetGenerateForDifficultyCaption();
                if (!r.error.empty()) return e->SetStatus("Not generated: " + r.error, true);
                if (!r.found || !r.level)
                    return e->SetStatus(
                        fmt::format("No level for {} in {} shapes: try a wider band", aim, r.tried.size()), true);
                const DifficultyCandidate& c = *r.level;
                // Loaded without symmetry: mirroring the tiles now would give a different level
                // from the one the search measured.
                e->level_.LoadLevelInfo(c.ToLevelInfo(), SymmetryType::None);
                e->ShowWholeLevel();
                e->CommitEdit();
                e->ViewLevelOnClick();
                // Set after the level is in place. From here on PlayableRecord and SaveUnder use
                // the values the search found in place of the defaults.
                e->designValues_ = DesignValues{c.usedTileTypeCount, c.unknownTileCount, c.planted2, c.planted3};
                e->generated_ = c;
                // Set by hand because the design values affect the bot's result too, and
                // RefreshCounts reacts just to a changed drawing.
                e->botDirty_ = true;
                e->levelName_.clear();
                e->editingLevel = -1;
                e->SetStatus(fmt::format("Generated for {}: bot wins {:.0f}%, {} of {} deals winnable, {} types", aim,
                                         100 * c.rate, c.winnable, c.deals, c.usedTileTypeCount));
            });
        // Inside the action, so that the caption does not turn to "Stop" while the question is
        // still open or after a no.
        SetGenerateForDifficultyCaption();
    });
}

void LevelEditorSceneController::GenerateDecreaseLayers() {
    std::string error;
    // On failure the reason goes to the status line and nothing is committed. On success the
    // alternate type is read back from the level, as the operation may have changed it.
    if (!level_.GenerateDecreaseLayers(currentSymmetryType, &error)) return SetStatus(error, true);
    currentAlternateType = level_.alternateType;
    RefreshAlternateButtons();
    SyncLayerObjects();
    CommitEdit();
    ViewLevelOnClick();
}

void LevelEditorSceneController::RevertLevel() {
    // A refusal leaves the drawing as it was; a successful revert becomes one undo step.
    if (!level_.RevertLevel()) return SetStatus("Can only revert level with odd layer count", true);
    CommitEdit();
    ViewLevelOnClick();
}

void LevelEditorSceneController::UndoOnClick() {
    // Commits a stroke still under way first, so that it is the step taken back and is not lost.
    CommitEdit();
    if (!history_.Undo(level_)) return SetStatus("Nothing to undo");
    // Without this the next frame would see a difference from committed_ and record the undo
    // itself as a new edit.
    committed_ = level_;
    ShowWholeLevel();
    SetStatus(fmt::format("Undone ({} more)", history_.undoCount()));
}

void LevelEditorSceneController::RedoOnClick() {
    // A pending edit is committed before the redo, so the history sees the drawing as it now is.
    CommitEdit();
    if (!history_.Redo(level_)) return SetStatus("Nothing to redo");
    committed_ = level_;
    ShowWholeLevel();
    SetStatus(fmt::format("Redone ({} more)", history_.redoCount()));
}

// ---- files ----

void LevelEditorSceneController::LoadOnClick() {
    const std::string text = loadField ? loadField->text() : "";
    AskBeforeLosing("Load level " + text, [this, text] {
        LevelInfo::LoadResult r = LevelFiles(contentRoot).Load(text);
        if (!r.ok()) return SetStatus(r.error, true);
        // As stored: the symmetry is for the strokes to come, never a silent change of the
        // level Replace would write back. Undo starts afresh at the loaded level.
        level_.LoadLevelInfo(*r.level, SymmetryType::None);
        ShowWholeLevel();
        // Set directly and not through CommitEdit, which would record the previous drawing as an
        // undo step of the loaded level.
        committed_ = level_;
        history_.Clear();
        ViewLevelOnClick();
        // A level loaded by a name that is not a number gives -1, which switches off stepping with
        // A and D.
        editingLevel = LevelNumberOf(text).value_or(-1);
        MarkSaved(text);
        SetStatus(fmt::format("Loaded level {}: {} layers, {} tiles", text, r.level->layerCount, r.level->tileCount));
    });
}

void LevelEditorSceneController::ReplaceOnClick() {
    // The name is empty for new, generated and picture-made drawings, so these cannot overwrite a
    // level file.
    if (levelName_.empty()) return SetStatus("Load a level first, then Replace writes it back", true);
    SaveUnder(levelName_, SaveMode::Replace);
}

void LevelEditorSceneController::AddOnClick() {
    // Takes the number after the count: with 12 numbered levels the new one is saved as 13. Mode
    // New keeps it from replacing a file that already has this number.
    SaveUnder(std::to_string(LevelFiles(contentRoot).NumberedLevelCount() + 1), SaveMode::New);
}

// Save never writes over a level: that is Replace's, after a Load.
void LevelEditorSceneController::SaveOnClick() { SaveUnder(saveField ? saveField->text() : "", SaveMode::New); }

// The common end of Save, Replace and Add. A failed check or write returns before MarkSaved, so
// the drawing stays marked as unsaved.
void LevelEditorSceneController::SaveUnder(const std::string& nameOrNumber, SaveMode mode) {
    CommitEdit();
    if (level_.TileCount() % 3 != 0) return SetStatus("Tile count is not divisible by 3: not saved", true);
    LevelInfo info = level_.ToLevelInfo();
    // A level from the difficulty search is stored with the rules it was measured with, not just
    // with its tiles.
    ApplyDesignValues(info);
    const LevelSaveResult r = LevelFiles(contentRoot).Save(nameOrNumber, info, mode);
    if (!r.ok()) return SetStatus(r.error, true);
    MarkSaved(nameOrNumber);
    // A number above 0 means the file is a numbered level, which then becomes the one A and D step
    // from.
    if (r.number > 0) editingLevel = r.number;
    const std::string as = r.number > 0 ? fmt::format("level {}", r.number) : fmt::format("\"{}\"", nameOrNumber);
    SetStatus(fmt::format("Saved as {}{}", as, r.addedToCatalogue ? ", added to the level list" : ""));
    // The catalogue in memory learns of the level too, so the menu can play it in this run.
    if (r.addedToCatalogue)
        if (GameInformation* catalogue = GameInformation::Instance()) (void)catalogue->LoadCatalogue(contentRoot);
}

// Makes the present drawing the saved one, after both saving and loading. The name kept here is
// the one Replace will write to.
void LevelEditorSceneController::MarkSaved(const std::string& name) {
    savedLevel_ = level_;
    levelName_ = name;
    RefreshTitle();
}

// ---- questions, test play, closing ----

void LevelEditorSceneController::AskBeforeLosing(const std::string& what, std::function<void()> action) {
    // Commits first so that a stroke not yet recorded is part of the drawing when the check for
    // changes is made.
    CommitEdit();
    // With nothing to lose, the action runs before this returns; without a panel there is no way
    // to ask, so it also runs at once.
    if (!hasUnsavedChanges() || !confirmPanel) {
        action();
        return;
    }
    // There is room for one waiting action, and a new question replaces it. Because it can run
    // much later, actions capture values and not references to locals.
    pendingConfirm_ = std::move(action);
    if (txtConfirm) txtConfirm->text = "The drawing has unsaved changes.\n" + what + " and lose them?";
    confirmPanel->SetActive(true);
}

void LevelEditorSceneController::ConfirmYesOnClick() {
    if (confirmPanel) confirmPanel->SetActive(false);
    // Taken out of the member before it runs, so that an action which asks a question of its own
    // can store the next one without having it wiped afterwards.
    auto action = std::move(pendingConfirm_);
    pendingConfirm_ = nullptr;
    if (action) action();
}

// The waiting action is dropped, and the drawing stays as it was.
void LevelEditorSceneController::ConfirmNoOnClick() {
    if (confirmPanel) confirmPanel->SetActive(false);
    pendingConfirm_ = nullptr;
}

void LevelEditorSceneController::PlayOnClick() {
    CommitEdit();
    // Zero is tested separately because it passes the division by 3 but leaves nothing to play.
    if (level_.TileCount() == 0 || level_.TileCount() % 3 != 0)
        return SetStatus("Tile count is not divisible by 3: the level cannot be played", true);
    // The test play is another scene, so what the editor needs on return is stored here. A new
    // field of the editor that should survive a test play must be added here and in Start.
    EditorSession& s = CurrentEditorSession();
    s.level = level_;
    s.committed = committed_;
    s.saved = savedLevel_;
    s.history = history_;
    s.editingLayer = editingLayer;
    s.editingLevel = editingLevel;
    s.symmetry = currentSymmetryType;
    s.levelName = levelName_;
    s.loadText = loadField ? loadField->text() : "";
    s.saveText = saveField ? saveField->text() : "";
    s.pathText = pathField ? pathField->text() : "";
    s.testLevel = PlayableRecord();
    // Taken before the change of scene, because the test play sets tutorial flags on the live
    // record; the guard puts this copy back.
    s.playerData = DataManager::Instance();
    s.returning = true;
    ChangeScene(kTestPlayScene);
}

// Does its work once: the copy is released after it is put back, so a second call cannot overwrite
// later progress with old data. The record is marked dirty because its content has just changed.
void EditorTestPlayGuard::RestorePlayerData() {
    EditorSession& s = CurrentEditorSession();
    if (!s.playerData) return;
    DataManager::Instance() = *s.playerData;
    s.playerData.reset();
    DataManager::MarkDirty();
}

void LevelEditorSceneController::CloseOnClick() {
    AskBeforeLosing("Close the editor", [this] {
        // Empties the session, so the next opening starts with a new level and not with this one.
        CurrentEditorSession() = EditorSession{};
        ChangeScene(closeScene);
    });
}

// Returning true lets the program end, false holds it open while the question is shown. Without a
// panel to ask with, quitting is allowed.
bool LevelEditorSceneController::OnApplicationWantsToQuit() {
    CommitEdit();
    if (!hasUnsavedChanges() || !confirmPanel) return true;
    // The window's own close asks as the Close button does; a yes ends the run.
    AskBeforeLosing("Quit", [this] { engine().RequestQuit(); });
    return false;
}

// Prefers the game's scene loader and falls back to the engine when none exists, so the editor's
// scene changes also work without it.
void LevelEditorSceneController::ChangeScene(const std::string& name) {
    if (SceneLoader::Instance()) SceneLoader::LoadLevel(name, true);
    else (void)engine().LoadScene(name);
}

}  // namespace kestrune::editor
