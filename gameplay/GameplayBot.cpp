#include "gameplay/GameplayBot.h"

#include <map>

#include "data/DataManager.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"

namespace kestrune {

bool GameplayBot::CanMove(const GameController& game) {
    const CatSlotController* bar = game.catSlotController.get();
    return GameController::playing && game.levelStarted() && !game.performingHelpItemAction && bar &&
           !bar->AnyTileMoving();
}

TileController* GameplayBot::ChooseTile(GameController& game, bool safeOnly) const {
    const CatSlotController& bar = *game.catSlotController;
    const int free = bar.maxTile - static_cast<int>(bar.pickedTiles.size());
    struct TypeInfo {
        int inBar = 0;
        int revealed = 0;
        TileController* first = nullptr;
        TileController* firstOther = nullptr;  // not the tile just taken back
    };
    std::map<std::int32_t, TypeInfo> types;
    for (const auto& e : bar.pickedTiles)
        if (const PickedTileController* p = e.get())
            if (const TileController* t = p->tile.get()) ++types[t->typeId()].inBar;
    for (const auto& h : game.unpickedTiles) {
        TileController* t = h.get();
        if (!t || t->state != TileState::Revealed) continue;
        TypeInfo& info = types[t->typeId()];
        ++info.revealed;
        if (!info.first) info.first = t;
        if (!info.firstOther && h != undone_) info.firstOther = t;
    }
    TileController* best = nullptr;
    int bestNeed = 4, bestRevealed = -1;
    for (const auto& [id, info] : types) {
        const int need = 3 - info.inBar;
        if (!info.first || need > free || info.revealed < need) continue;
        if (need < bestNeed || (need == bestNeed && info.revealed > bestRevealed)) {
            best = info.first;
            bestNeed = need;
            bestRevealed = info.revealed;
        }
    }
    if (best || safeOnly) return best;
    int bestScore = -1;
    for (const auto& [id, info] : types) {
        TileController* candidate = info.firstOther ? info.firstOther : nullptr;
        if (!candidate) continue;
        const int value = info.inBar + info.revealed;
        if (value > bestScore) {
            bestScore = value;
            best = candidate;
        }
    }
    return best;
}

GameplayBot::Move GameplayBot::Step(GameController& game) {
    if (!CanMove(game)) return Move::None;
    CatSlotController& bar = *game.catSlotController;
    if (TileController* tile = ChooseTile(game, true)) {
        tile->OnClicked();
        ++picks;
        undone_.Reset();
        return Move::Pick;
    }
    if (useHelpItems) {
        const DataManager& data = DataManager::Instance();
        const std::int64_t barState =
            static_cast<std::int64_t>(bar.pickedTiles.size()) * 100000 + static_cast<std::int64_t>(game.unpickedTiles.size());
        if (!bar.pickedTiles.empty() && data.hintCount > 0) {
            game.HintOnClick();
            ++hints;
            return Move::Hint;
        }
        if (data.shuffleCount > 0 && shuffledAtBarState_ != barState) {
            shuffledAtBarState_ = barState;
            game.ShuffleOnClick();
            ++shuffles;
            return Move::Shuffle;
        }
        if (bar.maxTile - static_cast<int>(bar.pickedTiles.size()) <= 1 && data.undoCount > 0 && bar.CanUndo()) {
            const PickedTileController* last = bar.pickedTilesHistory.back().get();
            undone_ = last ? last->tile : engine::Handle<TileController>();
            game.UndoOnClick();
            ++undos;
            return Move::Undo;
        }
    }
    if (TileController* tile = ChooseTile(game, false)) {
        tile->OnClicked();
        ++picks;
        return Move::Pick;
    }
    return Move::None;
}

}  // namespace kestrune
