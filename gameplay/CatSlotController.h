// The slot bar under the board. It receives every picked tile, keeps tiles of one type next to
// each other, clears three of a type once the third has arrived (match-three), decides the loss
// when it is full without a triple, takes back the newest tile on undo, and can grow by one slot
// (the extra cell, once per level).
//
// Loss and triples are decided when a tile's picture arrives (0.4 s after the pick), with the bar
// as it is then; the bar counts an entry from the moment of the pick, so tapping is blocked as
// soon as the bar holds maxTile entries.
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
    engine::NodeTemplate pickedTileTemplate;    // builds a PickedTileController
    engine::NodeTemplate animatedTileTemplate;  // builds an AnimatedPickedTileController
    std::vector<engine::Handle<PickedTileController>> pickedTiles;         // bar order
    std::vector<engine::Handle<PickedTileController>> pickedTilesHistory;  // pick order, oldest first
    std::vector<engine::Handle<PickedTileController>> animatingTiles;      // triples still clearing
    engine::Handle<GameController> gameController;
    engine::Handle<engine::Node> animatedTileContainer;
    engine::Handle<engine::Node> container;
    engine::Handle<engine::HorizontalLayoutGroup> containerLayoutGroup;
    engine::Handle<engine::Node> btnAddCell;
    std::int32_t maxTile = kDefaultMaxTile;
    HookRef<AddCellScreen> addCellScreen;
    engine::Handle<engine::Image> addTilePrompt;
    engine::Handle<engine::Text> addTilePromptText;

    [[nodiscard]] bool CanUndo() const { return !pickedTilesHistory.empty(); }
    [[nodiscard]] bool FullPickedTile() const { return static_cast<std::int32_t>(pickedTiles.size()) >= maxTile; }

    void NewPickedTile(TileController* tile);
    void UpdatePickedTilesLocation();
    // Takes back the newest tile still in the bar; `onFinished` runs once it is back on the
    // board. The caller checks CanUndo first.
    void Undo(engine::Action onFinished);
    void AddCellButtonOnClick();
    // One extra cell per level: a second call (the button is still fading out) does nothing.
    void AddCell();
    // The loss test of arrivals that came while a help item ran, once it is over and nothing
    // flies any more: a tile that filled the bar just before a shuffle still loses the level.
    void RunPendingLossTest();

    // Entries of the bar whose tile has this type id.
    [[nodiscard]] int CountOfType(std::int32_t typeId) const;
    // Some moving picture of the bar is still flying.
    [[nodiscard]] bool AnyTileMoving() const;

    void Start() override;

private:
    void OnTileArrived(engine::Handle<PickedTileController> entry);
    // Full without a triple, or more entries than slots.
    [[nodiscard]] bool BarLost() const;
    void FadePrompt(bool visible);
    engine::Routine ClearTriple(std::vector<engine::Handle<PickedTileController>> triple,
                                std::vector<engine::Handle<AnimatedPickedTileController>> pictures);
    engine::Routine FinishUndo(engine::Handle<PickedTileController> entry, engine::Action onFinished);
    void CompleteUndo(PickedTileController* entry, const engine::Action& onFinished);

    bool lossTestPending_ = false;
};

}  // namespace kestrune
