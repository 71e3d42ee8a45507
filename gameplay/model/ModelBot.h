// Players for the rules model: the bots of `simulate`, the statistics and the editor's read-out.
//
// "careful" (the default, the game's long-standing bot), in order:
//  1. Complete a triple: among the types whose missing tiles (3 minus their entries in the bar)
//     are all revealed on the board and fit into the free slots, take the one missing the fewest
//     tiles (then the one with the most revealed tiles, then the lowest type id) and tap them all
//     at once; the next plan waits until the triple has reached the bar.
//  Everything below waits until nothing flies to the bar any more.
//  2. With help items, no such plan and at most 3 free slots: a hint when the bar holds tiles
//     and the stock has one; else a shuffle (at most once per bar state); else, with one free
//     slot left, an undo.
//  3. Otherwise tap the revealed tile whose type has the most entries in the bar plus revealed
//     tiles on the board (lowest type id, then board order, breaks ties), avoiding the tile just
//     taken back by undo.
// "casual": one tap a frame, no planning: with the mistake rate a random revealed tile;
//  otherwise a random revealed tile of a kind already in the bar that is safe (it completes a
//  triple or leaves a slot free), else a random safe one; no help items.
// A bot moves only while the level is in play and no help item runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "gameplay/model/RulesModel.h"

namespace kestrune {

struct PlayPolicy {
    enum class Kind : std::uint8_t { Careful, Casual };
    Kind kind = Kind::Careful;
    double mistakeRate = 0.15;  // casual: share of taps made without looking
    bool useHelpItems = false;  // careful: use the help items
    int helpItemStock = 4;      // of each item at the start of a play

    // "careful", "casual" or "casual:RATE" (RATE in [0, 1]); false when not a policy.
    static bool Parse(const std::string& text, PlayPolicy& out);
    [[nodiscard]] std::string Name() const;
};

class ModelBot {
public:
    static constexpr int kHelpItemFreeSlots = 3;

    ModelBot(PlayPolicy policy, std::uint64_t seed);
    // This frame's moves; returns how many.
    int Step(RulesModel& game);
    // The tile the careful bot would tap next (rule 1's first tile, else rule 3's), or -1; it
    // taps nothing (tests of the play scene tap it there).
    [[nodiscard]] int ChooseTap(const RulesModel& game);

    int picks = 0;
    int undos = 0;
    int hints = 0;
    int shuffles = 0;

private:
    int Survey(const RulesModel& game);  // the plan of rule 1 (a type index), or -1
    int StepCareful(RulesModel& game);
    int StepCasual(RulesModel& game);
    [[nodiscard]] int BestTap(const RulesModel& game) const;  // rule 3

    PlayPolicy policy_;
    engine::Rng rng_;
    std::vector<int> order_;  // the board's type indices by ascending type id
    int orderTypes_ = -1;     // the model's type count when order_ was made
    int stock_[3] = {0, 0, 0};
    int undone_ = -1;
    std::int64_t shuffledAtBarState_ = -1;
    std::vector<int> choices_;
};

}  // namespace kestrune
