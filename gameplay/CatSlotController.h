// The slot bar under the board. It shows every picked tile, keeps tiles of one type next to each
// other, shows three of a type clearing once the third has arrived (match-three), takes back the
// newest tile on undo, and can grow by one slot (the extra cell, once per level).
//
// The decisions are the rules model's (the game controller owns it): a triple and the loss are
// decided when a tile lands (0.4 s after the pick), with the bar as it is then, and the bar
// counts an entry from the moment of the pick, so tapping is blocked as soon as the bar holds
// maxTile entries. The bar's lists mirror the model's, in the same order; its entries are made
// in the model's order, so entry k of the model is entries()[k].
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
    engine::NodeTemplate pickedTileTemplate;                               // builds a PickedTileController
    engine::NodeTemplate animatedTileTemplate;                             // builds an AnimatedPickedTileController
    std::vector<engine::Handle<PickedTileController>> pickedTiles;         // bar order
    std::vector<engine::Handle<PickedTileController>> pickedTilesHistory;  // pick order, oldest first
    std::vector<engine::Handle<PickedTileController>> animatingTiles;      // triples still clearing
    engine::Handle<GameController> gameController;
    engine::Handle<engine::Node> animatedTileContainer;
    engine::Handle<engine::Node> container;
    engine::Handle<engine::HorizontalLayoutGroup> containerLayoutGroup;
    engine::Handle<engine::Node> btnAddCell;
    // How far the bar stands left of the centre to keep room for the eighth slot (design pixels).
    float addCellRoom = 0;
    std::int32_t maxTile = kDefaultMaxTile;
    HookRef<AddCellScreen> addCellScreen;
    engine::Handle<engine::Image> addTilePrompt;
    engine::Handle<engine::Text> addTilePromptText;

    [[nodiscard]] bool CanUndo() const { return !pickedTilesHistory.empty(); }
    [[nodiscard]] bool FullPickedTile() const { return static_cast<std::int32_t>(pickedTiles.size()) >= maxTile; }

    // A picked tile's entry and its picture flying in (next to its kind, else at the end).
    void NewPickedTile(TileController* tile);
    void UpdatePickedTilesLocation();
    // Takes back the newest tile still in the bar (the undo help item, which the game controller
    // runs through the rules); the caller checks CanUndo first.
    void Undo();
    void AddCellButtonOnClick();
    // One extra cell per level: a second call (the button is still fading out) does nothing.
    void AddCell();

    // ---- what the rules tell, shown (the game controller calls these) ----
    void ShowLanding(int entry, bool completedTriple);
    void ShowTripleFound(const int (&entries)[3]);
    void ShowTripleCleared(const int (&entries)[3]);
    void ShowClearFinished(const int (&entries)[3]);
    void ShowUndo(int entry);
    void ShowReturn(int entry);
    void ShowCellAdded();

    // Entries of the bar whose tile has this type id.
    [[nodiscard]] int CountOfType(std::int32_t typeId) const;
    // Some moving picture of the bar is still flying.
    [[nodiscard]] bool AnyTileMoving() const;

    void Start() override;

private:
    void FadePrompt(bool visible);
    [[nodiscard]] engine::Handle<PickedTileController> Entry(int id) const;

    // Every entry made, in the order made (the model's entry ids).
    std::vector<engine::Handle<PickedTileController>> entries_;
};

}  // namespace kestrune
