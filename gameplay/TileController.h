// One cell of one layer of the board: its layer, cell position, tile type, question-mark flag and
// state, and the pictures that show them. A tap on a revealed tile picks it: it leaves the board
// (state Empty) and the game controller hands it to the slot bar.
//
// Cells that hold no tile get a TileController too, in state Empty and invisible, so the layer's
// grid layout keeps every tile at its own cell. A tile without a type (before the deal) shows
// nothing and cannot be tapped.
#pragma once

#include <cstdint>

#include "content/TileTypeInfo.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "gameplay/model/TileState.h"

namespace kestrune {

class TileController : public engine::Component {
public:
    // ---- fields, in the order the board knows them ----
    // The tile type; points into the playing chapter of the catalogue, which outlives the board.
    const TileTypeInfo* info = nullptr;
    // x = column from the left, y = row from the top of the layer.
    engine::Vec2Int pos;
    engine::Handle<engine::Node> imgBaseRevealed;
    engine::Handle<engine::Node> imgBaseCovered;
    engine::Handle<engine::Button> button;
    engine::Handle<engine::Image> imgTile;
    engine::Handle<engine::Image> imgQuestion;
    // A tap on the tile's button (the game controller's OnTileTapped, which asks the session).
    engine::Callback<void(TileController*)> onTapped;
    // Called after the tile was picked (the game controller's OnTilePicked).
    engine::Callback<void(TileController*)> onPicked;
    // Called after its type or question mark was set (the game controller tells its rules).
    engine::Callback<void(TileController*)> onRetyped;
    std::int32_t layer = 0;
    TileState state = TileState::Revealed;
    bool unknown = false;
    // Its index in the board of the level's rules (GameController::rules()); -1 before the deal.
    std::int32_t boardIndex = -1;

    void SetTileType(const TileTypeInfo* tileTypeInfo);
    void SetUnknown(bool isUnknown);
    void SetState(TileState newState);
    // The cover refresh's form: true is Covered, false Revealed.
    void SetState(bool covered) { SetState(covered ? TileState::Covered : TileState::Revealed); }
    // False hides every picture and disables the button whatever the state (during a shuffle).
    void SetVisible(bool visible);
    void Refresh();

    // The button's tap: tells onTapped; the play session decides whether it picks (in play, room
    // in the bar, no help item running, the tile revealed).
    void OnClicked();
    // Picks without the tap's checks (hint, tutorial): plays "clickPiece", becomes Empty, tells
    // onPicked.
    void Pick();

    [[nodiscard]] std::int32_t typeId() const { return info ? info->id : -1; }

    void Awake() override;
    void Start() override;

    // A tap the bar cannot take yet is answered with a short swell of the tile.
    static constexpr float kNudgeScale = 1.12f;
    static constexpr float kNudgeSeconds = 0.16f;
    void Nudge();
    [[nodiscard]] bool nudging() const { return nudge_.IsActive(); }

private:
    void ShowPictures(bool face, bool question, bool baseRevealed, bool baseCovered, bool interactable);
    engine::Tween nudge_;
};

}  // namespace kestrune
