// Builders of the notice and reward popups (persistent, for the bootstrap) and of the play
// scene's offers: the two help-item booster popups with their offer chain, the extra-cell popup
// with the bar's button and prompt, and the flying-item effect's icon.
#pragma once

#include "engine/core/Node.h"

namespace kestrune {

class CatSlotController;
class GameController;

void BuildNoticePopup(engine::Node& n);
void BuildRewardPopup(engine::Node& n);

// Everything the play scene needs for the offers, the extra cell and the flying items.
void AddRewardPopups(engine::Node* root, GameController* game, CatSlotController* bar);

// Sorting orders: the notice and reward popups draw over the scenes' screens; the flying icons
// over them (they leave the reward popup), under the input blocker.
inline constexpr int kNoticeSortingOrder = 600;
inline constexpr int kFlyEffectSortingOrder = 750;

}  // namespace kestrune
