// The moving picture of a tile in (or flying to, or from) the slot bar. It flies to its place
// holder in 0.4 s (a quarter of that under reduced motion), then follows it while the bar rearranges, and pops when its triple clears.
// A question-mark tile shows its mark while flying to the bar and loses it on arrival.
#pragma once

#include "content/TileTypeInfo.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "gameplay/AnimatedTileState.h"

namespace kestrune {

class PickedTileController;

class AnimatedPickedTileController : public engine::Component {
public:
    static constexpr float kMoveSeconds = 0.4f;
    // The flight's time as the player's motion setting has it; the rules model lands a tile
    // after this same time.
    [[nodiscard]] static float MoveSeconds();

    AnimatedTileState state = AnimatedTileState::None;
    engine::Handle<PickedTileController> pickedTile;
    engine::Handle<engine::Node> revealBase;
    engine::Handle<engine::Node> coverBase;
    engine::Handle<engine::Image> revealImg;
    engine::Handle<engine::Image> coverImg;
    engine::Handle<engine::Image> imgQuestion;
    bool unknown = false;
    const TileTypeInfo* shown = nullptr;  // the kind whose pictures it shows
    // Following speed: each frame closes this many times the frame time of the remaining way.
    float followLerp = 20;

    void SetData(const TileTypeInfo* info, bool isCovered, bool isUnknown);
    // Flies to `pos` (design space) in MoveSeconds(); a move still running is stopped first, without
    // its completion.
    engine::Tween MoveTo(engine::Vec2 pos, engine::Action onComplete, bool isMoveToCatSlot);
    // Grows to 1.3, shrinks to 0.2, then destroys the picture.
    void PlayMatchAnimation();

    void Update() override;

private:
    void FinishMove();

    engine::Tween move_;
    // What the running move does when it lands; kept here, so the tween's own callback holds only
    // `this` (small enough for std::function's buffer: a flight allocates nothing).
    engine::Action moveDone_;
    bool moveToSlot_ = false;
};

}  // namespace kestrune
