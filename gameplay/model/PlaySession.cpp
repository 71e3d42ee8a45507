// One level being played (see PlaySession.h).
#include "gameplay/model/PlaySession.h"

#include <utility>

namespace kestrune {

PlaySession::PlaySession(DealtBoard board, RulesConfig config, engine::Rng rng)
    : rules_(std::move(board), std::move(config), rng) {}

RulesModel::Result PlaySession::Tap(int tile) {
    if (paused_) return RulesModel::Result::NotInPlay;
    return rules_.Tap(tile);
}

void PlaySession::Pause() {
    if (paused_) return;
    paused_ = true;
    playingBeforePause_ = rules_.playing();
    rules_.SetPlaying(false);
}

void PlaySession::Resume() {
    if (!paused_) return;
    paused_ = false;
    // A loss or a win while paused has ended play; the resume gives none back.
    if (playingBeforePause_ && !rules_.lost() && !rules_.won()) rules_.SetPlaying(true);
}

PlaySession::HelpAnswer PlaySession::UseHelpItem(HelpItemType type, std::int32_t& stock) {
    // The undo's offer comes before any other check: an empty stock is offered even out of play.
    if (type == HelpItemType::Undo && stock <= 0) return HelpAnswer::OfferNeeded;
    if (!inPlay()) return HelpAnswer::Refused;
    if (stock <= 0) return HelpAnswer::OfferNeeded;
    if (rules_.performingHelpItemAction()) return HelpAnswer::Refused;
    switch (type) {
        case HelpItemType::Undo:
            if (rules_.Undo() != RulesModel::Result::Done) return HelpAnswer::Refused;
            break;
        case HelpItemType::Hint: (void)rules_.Hint(); break;
        case HelpItemType::Shuffle:
            if (rules_.Shuffle() != RulesModel::Result::Done) return HelpAnswer::Refused;
            break;
    }
    --stock;
    return HelpAnswer::Done;
}

RulesModel::Result PlaySession::FreeHint() { return rules_.Hint(); }

void PlaySession::Revive() {
    paused_ = false;
    rules_.Revive();
}

RulesModel::Result PlaySession::AddCell() { return rules_.AddCell(); }

void PlaySession::End() {
    paused_ = false;
    rules_.SetPlaying(false);
}

PlaySession::Outcome PlaySession::outcome() const {
    if (rules_.won()) return Outcome::Won;
    if (rules_.lost()) return Outcome::Lost;
    return Outcome::Playing;
}

}  // namespace kestrune
