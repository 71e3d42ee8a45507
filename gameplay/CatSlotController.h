// The slot bar under the board. It shows every picked tile, keeps tiles of one type next to each
// other, shows three of a type clearing once the third has arrived (match-three), takes back the
// newest tile on undo, and can grow by one slot (the extra cell, once per level).
//
// The decisions are the rules model's (the game controller's session owns it): a triple and the
// loss are decided when a tile lands (0.4 s after the pick), with the bar as it is then, and the
// bar counts an entry from the moment of the pick, so tapping is blocked as soon as the bar holds
// maxTile entries. The bar holds pictures only: one place and picture per model entry, by the
// model's entry id. Which entries stand in the bar, in which order, which are clearing, the
// history and the slot count are read from the model whenever they are needed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/AddCellScreen.h"
#include "gameplay/HookRef.h"

namespace kestrune {

class AnimatedPickedTileController;
class GameController;
class PickedTileController;
class RulesModel;
class TileController;

class CatSlotController : public engine::Component {
public:
    static constexpr std::int32_t kDefaultMaxTile = 7;
    static constexpr float kClearSeconds = 0.4f;
    static constexpr float kPromptFadeSeconds = 0.2f;

    // ---- fields, in the order the scene knows them ----
    engine::Handle<engine::CanvasGroup> canvasGroup;
    // Called when a triple starts its clear animation (the game controller's OnMatch3Done).
    engine::Action onMatch3Done;
    engine::Handle<engine::Animator> imgCatSlotAnimator;
    engine::Handle<engine::Image> imgCatSlotIdle;
    engine::Handle<engine::Image> imgCatSlotPicked;
    engine::NodeTemplate pickedTileTemplate;    // builds a PickedTileController
    engine::NodeTemplate animatedTileTemplate;  // builds an AnimatedPickedTileController
    engine::Handle<GameController> gameController;
    engine::Handle<engine::Node> animatedTileContainer;
    engine::Handle<engine::Node> container;
    engine::Handle<engine::HorizontalLayoutGroup> containerLayoutGroup;
    engine::Handle<engine::Node> btnAddCell;
    // How far the bar stands left of the centre to keep room for the eighth slot (design pixels).
    float addCellRoom = 0;
    HookRef<AddCellScreen> addCellScreen;
    engine::Handle<engine::Image> addTilePrompt;
    engine::Handle<engine::Text> addTilePromptText;

    // ---- the model's bar, read out (before the level starts: empty, kDefaultMaxTile slots) ----
    [[nodiscard]] bool CanUndo() const;
    [[nodiscard]] bool FullPickedTile() const;
    [[nodiscard]] std::int32_t maxTile() const;
    // The places of the model's bar entries, in bar order, and of the triples still clearing.
    [[nodiscard]] std::vector<engine::Handle<PickedTileController>> pickedTiles() const;
    [[nodiscard]] std::vector<engine::Handle<PickedTileController>> animatingTiles() const;
    // The place made for a model entry (empty when none was made).
    [[nodiscard]] engine::Handle<PickedTileController> Entry(int id) const;

    // A picked tile's place and its picture flying in, at the place the model gave the entry.
    void NewPickedTile(int entry, TileController* tile);
    void UpdatePickedTilesLocation();
    // Takes back the newest tile still in the bar (the undo help item, which the game controller
    // runs through the rules); the caller checks CanUndo first.
    void Undo();
    void AddCellButtonOnClick();
    // One extra cell per level: a second call (the button is still fading out) does nothing.
    void AddCell();

    // ---- what the rules tell, shown (the game controller calls these) ----
    // `barSize`: the model's bar then (the triple it completed already out).
    void ShowLanding(int entry, bool completedTriple, int barSize);
    void ShowTripleFound(const int (&entries)[3]);
    void ShowTripleCleared(const int (&entries)[3]);
    void ShowClearFinished(const int (&entries)[3]);
    void ShowUndo(int entry);
    void ShowReturn(int entry);
    void ShowCellAdded();

    // Entries of the model's bar whose tile has this type id.
    [[nodiscard]] int CountOfType(std::int32_t typeId) const;
    // Some moving picture of the bar is still flying.
    [[nodiscard]] bool AnyTileMoving() const;

    void Start() override;

private:
    void FadePrompt(bool visible);
    [[nodiscard]] const RulesModel* Rules() const;
    [[nodiscard]] std::vector<engine::Handle<PickedTileController>> Places(const std::vector<int>& ids) const;

    // The places made, by the model's entry id (pictures only; no list of the bar's own).
    std::vector<engine::Handle<PickedTileController>> entries_;
    bool cellShown_ = false;  // the extra cell's button went (once per level)
};

}  // namespace kestrune
