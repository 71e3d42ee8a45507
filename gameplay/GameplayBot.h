// A player for bots and tests: looks at the board and the bar and moves the way a careful, quick
// player would. The policy, in order:
//  1. Complete a triple: among the types whose missing tiles (3 minus their entries in the bar)
//     are all revealed on the board and fit into the free slots, take the one missing the fewest
//     tiles (then the one with the most revealed tiles, then the lowest type id) and pick one of
//     them. The tiles of one plan are tapped at once, in one frame; the next plan waits until
//     the triple has reached the bar.
//  Everything below waits until nothing flies to the bar any more.
//  2. With help items allowed, no such plan and at most 3 free slots: a hint when the bar holds
//     tiles and the stock has one; else a shuffle (at most once per bar state); else, with one
//     free slot left, an undo.
//  3. Otherwise pick the revealed tile whose type has the most entries in the bar plus revealed
//     tiles on the board (lowest type id, then board order, breaks ties), avoiding the tile just
//     taken back by undo.
// The bot moves only while the level is in play and no help item runs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace kestrune {

class GameController;
class TileController;

class GameplayBot {
public:
    static constexpr int kHelpItemFreeSlots = 3;

    bool useHelpItems = false;

    // Makes this frame's moves (taps through the tiles' tap handler and the help items' button
    // handlers); returns how many.
    int Step(GameController& game);
    // The tile the policy picks now: one completing a triple (rule 1), or with `safeOnly` false
    // the fallback of rule 3; null when there is none.
    [[nodiscard]] TileController* ChooseTile(GameController& game, bool safeOnly);

    int picks = 0;
    int undos = 0;
    int hints = 0;
    int shuffles = 0;

private:
    struct TypeCount {
        std::int32_t id = 0;
        int inBar = 0;
        int revealed = 0;
        TileController* firstThree[3] = {nullptr, nullptr, nullptr};  // revealed, board order
        TileController* firstOther = nullptr;                         // not the tile just taken back
    };
    // Counts the bar and the revealed tiles by type; returns the plan of rule 1 (null: none).
    const TypeCount* Survey(GameController& game);
    [[nodiscard]] TypeCount& Count(std::int32_t id);

    static constexpr int kDirectIds = 64;
    std::vector<TypeCount> counts_;  // reused between decisions, in type id order
    std::vector<int> slotOfId_;      // ids below kDirectIds: their place in counts_, or -1
    engine::Handle<TileController> undone_;
    std::int64_t shuffledAtBarState_ = -1;
};

}  // namespace kestrune
