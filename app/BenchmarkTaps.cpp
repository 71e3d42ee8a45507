/*
 * Drives the board with synthetic pointer events, one press and one release per tap. BeforeFrame
 * either finishes the tap begun on the previous call or, on every twelfth frame while a game is in
 * play, picks a tile that the pointer can really reach and presses it. Post turns design-space
 * points into screen points before handing them to the input.
 */
#include "app/BenchmarkTaps.h"

#include "engine/core/Node.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputState.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "ui/ScreenServices.h"

namespace kestrune {
namespace {

// Where a tap reaches the tile, or nothing when a tile above covers its centre.
bool Hittable(TileController* tile, engine::Vec2& at) {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!tile || !events) return false;
    at = tile->node()->WorldRect().Center();
    engine::Node* top = events->RaycastTop(at);
    // A hit on a child of the tile counts as the tile itself.
    return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
}

}  // namespace

void BenchmarkTaps::Post(int type, engine::Vec2 design) {
    engine::InputEvent e;
    e.type = static_cast<engine::InputEvent::Type>(type);
    e.pointerId = -1;  // the mouse's left button
    e.screenPosition = ui_.camera().DesignToScreen(design);
    ui_.input().Post(e);
}

void BenchmarkTaps::BeforeFrame(std::int64_t frame) {
    // The release comes before every other test, so a game won or lost in between cannot leave the
    // pointer down. Pressed at frame 12, released at 13, next press at 24.
    if (pressed_) {
        Post(static_cast<int>(engine::InputEvent::Type::PointerUp), down_);
        pressed_ = false;
        return;
    }
    if (frame % kFramesPerTap != 0) return;
    GameController* game = ScreenServices::PlayingGame();
    if (!game || !game->rules() || game->hasWon() || game->hasLost()) return;
    engine::Vec2 at;
    TileController* tile = game->TileAt(bot_.ChooseTap(*game->rules()));
    // Each Hittable call overwrites the point, so it ends up as the centre of the tile accepted
    // last.
    if (!Hittable(tile, at)) {
        tile = nullptr;
        for (const auto& t : game->unpickedTiles)
            if (t && t->state == TileState::Revealed && Hittable(t.get(), at)) {
                tile = t.get();
                break;
            }
    }
    if (!tile) return;
    Post(static_cast<int>(engine::InputEvent::Type::PointerMove), at);
    Post(static_cast<int>(engine::InputEvent::Type::PointerDown), at);
    down_ = at;
    pressed_ = true;
    ++taps_;
}

}  // namespace kestrune
