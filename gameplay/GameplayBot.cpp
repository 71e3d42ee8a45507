/*
 * Each Step counts the bar and the revealed tiles by type into counts_, chooses a move from those
 * counts and plays it through the tiles' and the help items' own click handlers. Survey rebuilds
 * the counts on every call, so the plan it returns points into counts_ and is good only until the
 * next Survey. ChooseTile's fallback reads the counts its own Survey call has just left there.
 * undone_ and shuffledAtBarState_ carry what one step did over to later ones.
 */
#include "gameplay/GameplayBot.h"

#include <algorithm>

#include "data/DataManager.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"

namespace kestrune {

// Ids from 0 to 63 find their entry through slotOfId_; other ids, negative ones included, are
// searched for one by one. A new entry may make counts_ grow and move, so use the returned
// reference before the next call.
GameplayBot::TypeCount& GameplayBot::Count(std::int32_t id) {
    if (id >= 0 && id < kDirectIds) {
        int& slot = slotOfId_[static_cast<size_t>(id)];
        if (slot < 0) {
            slot = static_cast<int>(counts_.size());
            counts_.emplace_back().id = id;
        }
        return counts_[static_cast<size_t>(slot)];
    }
    for (TypeCount& c : counts_)
        if (c.id == id) return c;
    counts_.emplace_back().id = id;
    return counts_.back();
}

const GameplayBot::TypeCount* GameplayBot::Survey(GameController& game) {
    const CatSlotController& bar = *game.catSlotController;
    const int free = bar.maxTile - static_cast<int>(bar.pickedTiles.size());
    counts_.clear();
    // Count indexes this table without a size check, so it has to be filled before the first Count
    // below.
    slotOfId_.assign(kDirectIds, -1);
    for (const auto& e : bar.pickedTiles)
        if (const PickedTileController* p = e.get())
            if (const TileController* t = p->tile.get()) ++Count(t->typeId()).inBar;
    for (const auto& h : game.unpickedTiles) {
        TileController* t = h.get();
        if (!t || t->state != TileState::Revealed) continue;
        TypeCount& c = Count(t->typeId());
        // Three tiles are enough, because a plan never needs more than 3 - inBar of them.
        if (c.revealed < 3) c.firstThree[c.revealed] = t;
        ++c.revealed;
        if (!c.firstOther && h != undone_) c.firstOther = t;
    }
    // Ties go to the lowest type id, whatever order the types were met in.
    std::sort(counts_.begin(), counts_.end(), [](const TypeCount& a, const TypeCount& b) { return a.id < b.id; });
    // The sort has moved the entries, so slotOfId_ no longer matches counts_ and Count must not be
    // called again before the next Survey.
    const TypeCount* best = nullptr;
    // No type can need 4 tiles, so the first one that passes the checks below becomes the plan.
    int bestNeed = 4, bestRevealed = -1;
    for (const TypeCount& c : counts_) {
        // With 2 in the bar the type needs 1, so one revealed tile and one free slot will do; with
        // none in the bar it needs 3 of each.
        const int need = 3 - c.inBar;
        if (c.revealed == 0 || need > free || c.revealed < need) continue;
        if (need < bestNeed || (need == bestNeed && c.revealed > bestRevealed)) {
            best = &c;
            bestNeed = need;
            bestRevealed = c.revealed;
        }
    }
    return best;
}

TileController* GameplayBot::ChooseTile(GameController& game, bool safeOnly) {
    if (const TypeCount* plan = Survey(game)) return plan->firstThree[0];
    if (safeOnly) return nullptr;
    TileController* best = nullptr;
    int bestValue = -1;
    for (const TypeCount& c : counts_) {
        if (!c.firstOther) continue;
        const int value = c.inBar + c.revealed;
        // Only a higher value replaces the choice, so of two types with value 3 the one with the
        // lower id stays.
        if (value > bestValue) {
            bestValue = value;
            best = c.firstOther;
        }
    }
    return best;
}

int GameplayBot::Step(GameController& game) {
    CatSlotController* barPtr = game.catSlotController.get();
    if (!barPtr || !game.playing() || !game.levelStarted() || game.performingHelpItemAction) return 0;
    CatSlotController& bar = *barPtr;
    int moves = 0;
    // The tiles of one triple are tapped in one go; the next plan waits for the triple to clear.
    if (const TypeCount* plan = Survey(game)) {
        TileController* tiles[3] = {plan->firstThree[0], plan->firstThree[1], plan->firstThree[2]};
        const int need = 3 - plan->inBar;
        for (int i = 0; i < need; ++i) {
            tiles[i]->OnClicked();
            if (tiles[i]->state != TileState::Empty) break;  // refused (the bar is full)
            ++picks;
            ++moves;
            undone_.Reset();
            // The tap may have ended the level, and then the rest of the triple must not be
            // tapped.
            if (!game.playing()) return moves;
        }
    }
    if (moves > 0 || bar.AnyTileMoving()) return moves;

    const int free = bar.maxTile - static_cast<int>(bar.pickedTiles.size());
    if (useHelpItems && free <= kHelpItemFreeSlots) {
        const DataManager& data = DataManager::Instance();
        // Packs both counts into one number: 5 tiles in the bar and 40 unpicked give 500040. The
        // initial -1 matches no such state, so the first shuffle is not held back.
        const std::int64_t barState = static_cast<std::int64_t>(bar.pickedTiles.size()) * 100000 +
                                      static_cast<std::int64_t>(game.unpickedTiles.size());
        if (!bar.pickedTiles.empty() && data.hintCount > 0) {
            game.HintOnClick();
            ++hints;
            return 1;
        }
        if (data.shuffleCount > 0 && shuffledAtBarState_ != barState) {
            shuffledAtBarState_ = barState;
            game.ShuffleOnClick();
            ++shuffles;
            return 1;
        }
        if (free <= 1 && data.undoCount > 0 && bar.CanUndo()) {
            // The tile is noted before the undo runs, so that the next Survey can keep it out of
            // firstOther and the bot does not pick it straight back.
            const PickedTileController* last = bar.pickedTilesHistory.back().get();
            undone_ = last ? last->tile : engine::Handle<TileController>();
            game.UndoOnClick();
            ++undos;
            return 1;
        }
    }
    if (TileController* tile = ChooseTile(game, false)) {
        tile->OnClicked();
        if (tile->state == TileState::Empty) {
            ++picks;
            return 1;
        }
    }
    return 0;
}

}  // namespace kestrune
