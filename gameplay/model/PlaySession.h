// One level being played: the rules model plus the decisions the play scene's screens make
// around it. The session owns "in play": a tap, a help item, the pause and its end, the loss
// and the revival all go through it, and nothing else writes it.
//
// Pause and resume: the rules' clock keeps running under the pause screen (the flights the
// player saw start finish behind it, as the scene's pictures do), but nothing new is accepted;
// a landing that fell due while paused is settled on resume, so a bar filled behind the pause
// screen loses the level then instead of leaving it full and idle.
//
// Help items answer from the stock they are given: Done (the item runs, one is spent),
// OfferNeeded (the stock is empty: the view offers more) or Refused (not now: out of play, a
// help item running, nothing to undo). The stocks are the caller's (the saved record, or a
// tutorial map's own), passed by reference so the session spends exactly one when an item runs.
#pragma once

#include <cstdint>
#include <vector>

#include "content/HelpItemType.h"
#include "engine/core/Random.h"
#include "gameplay/model/Board.h"
#include "gameplay/model/RulesModel.h"

namespace kestrune {

class PlaySession {
public:
    enum class HelpAnswer : std::uint8_t { Done, OfferNeeded, Refused };
    enum class Outcome : std::uint8_t { Playing, Won, Lost };

    PlaySession(DealtBoard board, RulesConfig config, engine::Rng rng);

    // ---- commands ----
    // A player's tap on a board tile: only in play, not paused, with room in the bar, no help
    // item running, and on a tile that can be picked.
    RulesModel::Result Tap(int tile);
    // The pause screen opened and closed. Pausing a level that is not in play (won, lost) does
    // nothing, and its resume gives no play back.
    void Pause();
    void Resume();
    HelpAnswer UseHelpItem(HelpItemType type, std::int32_t& stock);
    // The hint without a stock (the revival's), and the revival itself.
    RulesModel::Result FreeHint();
    void Revive();
    RulesModel::Result AddCell();
    // The level is over as far as input goes (its win or lose screen opened): nothing more is
    // accepted until a revival.
    void End();
    // One frame of `seconds`.
    void Advance(double seconds) { rules_.Advance(seconds); }

    // ---- read-outs ----
    [[nodiscard]] bool inPlay() const { return rules_.playing(); }
    [[nodiscard]] bool paused() const { return paused_; }
    [[nodiscard]] Outcome outcome() const;
    [[nodiscard]] const RulesModel& rules() const { return rules_; }
    // The rules themselves, for the scripted picks of the tutorial and the designers' retyping.
    [[nodiscard]] RulesModel& rules() { return rules_; }
    [[nodiscard]] const std::vector<RulesEvent>& events() const { return rules_.events(); }
    void ClearEvents() { rules_.ClearEvents(); }

private:
    RulesModel rules_;
    bool paused_ = false;
    bool playingBeforePause_ = false;
};

}  // namespace kestrune
