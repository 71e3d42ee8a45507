// A player for bots and tests: looks at the board and the bar and makes one move, the way a
// careful player would. The policy, in order:
//  1. Complete a triple: among the types whose missing tiles (3 minus their entries in the bar)
//     are all revealed on the board and fit into the free slots, take the one missing the fewest
//     tiles (then the one with the most revealed tiles, then board order) and pick one of them.
//  2. With help items allowed and no such plan: a hint when the bar holds tiles and the stock
//     has one; else a shuffle (at most once per bar state); else, with one free slot left, an undo.
//  3. Otherwise pick the revealed tile whose type has the most entries in the bar plus revealed
//     tiles on the board (board order breaks ties), avoiding the tile just taken back by undo.
// The bot only moves while the level is in play, no help item runs and nothing flies to the bar,
// so every decision sees the bar as it is.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"

namespace kestrune {

class GameController;
class TileController;

class GameplayBot {
public:
    enum class Move { None, Pick, Undo, Hint, Shuffle };

    bool useHelpItems = false;

    // Whether the level lets the bot move now.
    [[nodiscard]] static bool CanMove(const GameController& game);
    // Makes one move (taps a tile through its tap handler or a help item's button handler).
    Move Step(GameController& game);

    int picks = 0;
    int undos = 0;
    int hints = 0;
    int shuffles = 0;

private:
    [[nodiscard]] TileController* ChooseTile(GameController& game, bool safeOnly) const;
    engine::Handle<TileController> undone_;
    std::int64_t shuffledAtBarState_ = -1;
};

}  // namespace kestrune
