/*
 * Turns the state of a RulesModel into taps and help items, one Step per frame, and reads the
 * board afresh from the model each time. For the careful bot, Survey looks for a triple that can
 * be finished now; StepCareful taps it, or else tries the help items and then BestTap. ChooseTap
 * follows the same choice without acting. BestTap walks the type order that Survey builds, so
 * Survey has to run first. The casual bot uses neither and draws from its own random generator.
 * Stocks, the undone tile and the last shuffled state carry over between steps.
 */
#include "gameplay/model/ModelBot.h"

#include <algorithm>
#include <cstdlib>

namespace kestrune {

// Writes to `out` only once the text is accepted, so a false return leaves it as it was; plain
// "casual" keeps the mistake rate `out` already holds.
bool PlayPolicy::Parse(const std::string& text, PlayPolicy& out) {
    if (text == "careful") {
        out.kind = Kind::Careful;
        return true;
    }
    if (text == "casual") {
        out.kind = Kind::Casual;
        return true;
    }
    if (text.rfind("casual:", 0) == 0) {
        const std::string rate = text.substr(7);
        char* end = nullptr;
        const double v = std::strtod(rate.c_str(), &end);
        // The whole rest must be a number: "casual:0.3x" fails because parsing ends at the x. The
        // range test is negated so that a NaN, for which both comparisons are false, is refused
        // too.
        if (rate.empty() || end != rate.c_str() + rate.size() || !(v >= 0 && v <= 1)) return false;
        out.kind = Kind::Casual;
        out.mistakeRate = v;
        return true;
    }
    return false;
}

std::string PlayPolicy::Name() const {
    if (kind == Kind::Careful) return "careful";
    // Six decimals cut to four characters: 0.15 becomes "0.150000" and then "0.15", while 0.125
    // shows as 0.12.
    return "casual:" + std::to_string(mistakeRate).substr(0, 4);
}

ModelBot::ModelBot(PlayPolicy policy, std::uint64_t seed) : policy_(policy), rng_(seed ^ 0x9E3779B97F4A7C15ULL) {
    // Slot 0 counts undos, slot 1 hints, slot 2 shuffles; with help items off all three start
    // empty.
    const int stock = policy_.useHelpItems ? policy_.helpItemStock : 0;
    stock_[0] = stock_[1] = stock_[2] = stock;
}

int ModelBot::Survey(const RulesModel& game) {
    const int types = game.typeCount();
    if (types != orderTypes_) {
        // The types the board holds (a type without tiles never matters), by ascending id.
        orderTypes_ = types;
        order_.clear();
        for (int i = 0; i < types; ++i)
            if (game.onBoardOfType(i) + game.inBarOfType(i) > 0) order_.push_back(i);
        std::sort(order_.begin(), order_.end(),
                  [&](int a, int b) { return game.typeIdOfIndex(a) < game.typeIdOfIndex(b); });
    }
    const int free = game.maxTile() - static_cast<int>(game.bar().size());
    int best = -1, bestNeed = 4, bestRevealed = -1;
    for (int index : order_) {
        // Flying entries already count as in the bar, so a triple just tapped needs 0. Such a plan
        // taps nothing, and StepCareful then waits for the flights.
        const int need = 3 - game.inBarOfType(index);
        const int revealed = static_cast<int>(game.revealedTilesOfType(index).size());
        if (revealed == 0 || need > free || revealed < need) continue;
        // Strict comparisons leave a full tie with the type seen first, which has the lowest id.
        if (need < bestNeed || (need == bestNeed && revealed > bestRevealed)) {
            best = index;
            bestNeed = need;
            bestRevealed = revealed;
        }
    }
    return best;
}

int ModelBot::Step(RulesModel& game) {
    if (!game.playing() || game.performingHelpItemAction()) return 0;
    return policy_.kind == PlayPolicy::Kind::Careful ? StepCareful(game) : StepCasual(game);
}

int ModelBot::StepCareful(RulesModel& game) {
    int moves = 0;
    // The tiles of one triple are tapped in one go; the next plan waits for the triple to clear.
    if (const int plan = Survey(game); plan >= 0) {
        const int need = 3 - game.inBarOfType(plan);
        // The tiles are collected before the first tap, because each tap takes its tile out of the
        // revealed list.
        int tiles[3] = {-1, -1, -1};
        (void)game.FirstRevealedOfType(plan, need, tiles);
        for (int i = 0; i < need; ++i) {
            if (game.Tap(tiles[i]) != RulesModel::Result::Done) break;
            ++picks;
            ++moves;
            undone_ = -1;
            if (!game.playing()) return moves;
        }
    }
    if (moves > 0 || game.AnyTileMoving()) return moves;

    const int free = game.maxTile() - static_cast<int>(game.bar().size());
    if (policy_.useHelpItems && free <= kHelpItemFreeSlots) {
        // Bar size and tiles left packed into one number: 5 in the bar and 42 on the board give
        // 500042.
        const std::int64_t barState =
            static_cast<std::int64_t>(game.bar().size()) * 100000 + static_cast<std::int64_t>(game.unpickedCount());
        if (!game.bar().empty() && stock_[1] > 0) {
            if (game.Hint() == RulesModel::Result::Done) --stock_[1];
            ++hints;
            return 1;
        }
        if (stock_[2] > 0 && shuffledAtBarState_ != barState) {
            shuffledAtBarState_ = barState;
            if (game.Shuffle() == RulesModel::Result::Done) --stock_[2];
            ++shuffles;
            return 1;
        }
        if (free <= 1 && stock_[0] > 0 && game.canUndo()) {
            // Read before Undo, which drops this entry from the history; BestTap then avoids
            // tapping the same tile straight back.
            undone_ = game.entry(game.history().back()).tile;
            if (game.Undo() == RulesModel::Result::Done) --stock_[0];
            ++undos;
            return 1;
        }
    }
    if (const int best = BestTap(game); best >= 0 && game.Tap(best) == RulesModel::Result::Done) {
        ++picks;
        return 1;
    }
    return 0;
}

int ModelBot::ChooseTap(const RulesModel& game) {
    if (const int plan = Survey(game); plan >= 0) {
        int tile = -1;
        (void)game.FirstRevealedOfType(plan, 1, &tile);
        return tile;
    }
    return BestTap(game);
}

int ModelBot::BestTap(const RulesModel& game) const {
    int best = -1, bestValue = -1;
    for (int index : order_) {
        const std::span<const int> revealed = game.revealedTilesOfType(index);
        if (revealed.empty()) continue;
        const int value = game.inBarOfType(index) + static_cast<int>(revealed.size());
        if (value <= bestValue) continue;
        int firstOther = -1;
        // A type whose only revealed tile is the one just undone offers nothing here.
        if (game.FirstRevealedOfType(index, 1, &firstOther, undone_) == 0) continue;
        if (value > bestValue) {
            bestValue = value;
            best = firstOther;
        }
    }
    return best;
}

int ModelBot::StepCasual(RulesModel& game) {
    if (game.full()) return 0;
    const int bar = static_cast<int>(game.bar().size());
    const bool mistake = rng_.Value() < policy_.mistakeRate;
    // Without a mistake: a revealed tile that joins its kind in the bar, else any safe one (it
    // completes a triple or leaves a slot free); with one, any revealed tile.
    choices_.clear();
    int matching = 0;
    for (int tile : game.unpicked()) {
        const RulesModel::Tile& t = game.tile(tile);
        if (t.state != TileState::Revealed) continue;
        if (mistake) {
            choices_.push_back(tile);
            continue;
        }
        const int inBar = game.inBarOfType(t.typeIndex);
        // With 7 slots and 6 filled, only a tile whose type already has two entries passes, since
        // it completes a triple.
        if (inBar != 2 && bar + 1 >= game.maxTile()) continue;
        if (inBar > 0) {
            // Matching tiles fill the front of the list, so drawing below `matching` picks among
            // them alone.
            choices_.insert(choices_.begin() + matching, tile);
            ++matching;
        } else {
            choices_.push_back(tile);
        }
    }
    // No tile is safe, so any revealed one will do, even if it fills the bar.
    if (choices_.empty())
        for (int tile : game.unpicked())
            if (game.tile(tile).state == TileState::Revealed) choices_.push_back(tile);
    if (choices_.empty()) return 0;
    const auto pool = static_cast<std::uint32_t>(matching > 0 ? matching : static_cast<int>(choices_.size()));
    const int tile = choices_[rng_.Below(pool)];
    if (game.Tap(tile) != RulesModel::Result::Done) return 0;
    ++picks;
    return 1;
}

}  // namespace kestrune
