/*
 * Decides whether a dealt board can be won by a depth-first search over the order of picks, and
 * checks a list of picks against the real rules model. The search changes one shared state in
 * place: Pick applies a move, Dfs recurses, and Unpick takes the move back in reverse order.
 * States proven lost go into a memo, so reaching the same set of picked tiles by another order
 * costs one lookup. Node, time and cancel limits end the search with Unknown instead of a proof.
 */
#include "gameplay/model/Solver.h"

#include <algorithm>
#include <chrono>

namespace kestrune {
namespace {

// Names a set of picked tiles: the XOR of their random pairs, so the order of the picks does not
// matter. The set is enough to name a state, because the bar holds each type's picked count modulo
// 3.
struct Key {
    std::uint64_t a = 0, b = 0;
};

// Open addressing, linear probing; a full table stops remembering (the search stays exact,
// only slower).
class Memo {
public:
    explicit Memo(std::size_t limit) : limit_(limit) { Grow(1 << 12); }
    // Ends at the first free slot, one with both halves zero. There always is one, since Insert
    // keeps the table at most half full.
    [[nodiscard]] bool Contains(Key k) const {
        for (std::size_t i = Slot(k);; i = (i + 1) & mask_) {
            const Key& s = slots_[i];
            if (s.a == 0 && s.b == 0) return false;
            if (s.a == k.a && s.b == k.b) return true;
        }
    }
    void Insert(Key k) {
        if (k.a == 0 && k.b == 0) k.a = 1;
        if ((count_ + 1) * 2 > slots_.size()) {
            // Growth stops once the size has passed the limit: with a limit of 1000000 the table
            // ends at 1048576 slots and takes 524288 keys.
            if (slots_.size() * 2 > limit_ * 2) return;  // at the limit: forget nothing, add nothing
            Grow(slots_.size() * 2);
        }
        for (std::size_t i = Slot(k);; i = (i + 1) & mask_) {
            Key& s = slots_[i];
            if (s.a == 0 && s.b == 0) {
                s = k;
                ++count_;
                return;
            }
            if (s.a == k.a && s.b == k.b) return;
        }
    }

private:
    [[nodiscard]] std::size_t Slot(Key k) const { return static_cast<std::size_t>(k.a ^ (k.b >> 7)) & mask_; }
    // The size must be a power of two, because mask_ replaces the modulo. The old keys are
    // inserted again since their slots depend on the mask; they fill at most a quarter of a
    // doubled table, so this cannot trigger another Grow.
    void Grow(std::size_t size) {
        std::vector<Key> old = std::move(slots_);
        slots_.assign(size, Key{});
        mask_ = size - 1;
        count_ = 0;
        for (const Key& k : old)
            if (k.a != 0 || k.b != 0) Insert(k);
    }
    std::vector<Key> slots_;
    std::size_t mask_ = 0, count_ = 0, limit_;
};

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Good for one Run: a win returns without undoing its picks, and the node count and start time are
// not reset.
class Search {
public:
    Search(const DealtBoard& board, const SolveOptions& options)
        : layout_(*board.layout), options_(options), memo_(options.memoLimit) {
        const std::size_t n = board.size();
        // Dense type indices.
        std::vector<std::int32_t> ids(board.types.begin(), board.types.end());
        // Types 7, 3, 7, 12 give the ids 3, 7, 12 and the indices 1, 0, 1, 2, so inBar_ can be a
        // plain array however large the ids are.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        type_.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            type_[i] = static_cast<int>(std::lower_bound(ids.begin(), ids.end(), board.types[i]) - ids.begin());
        inBar_.assign(ids.size(), 0);
        over_.resize(n);
        for (std::size_t i = 0; i < n; ++i) over_[i] = layout_.tiles[i].over;
        // Live tiles lying under each tile (its under tiles still on the board).
        liveUnder_.resize(n);
        for (std::size_t i = 0; i < n; ++i) liveUnder_[i] = layout_.tiles[i].underCount;
        picked_.assign(n, false);
        std::uint64_t seed = 0x5EEDC0DEULL;
        z_.resize(n);
        for (auto& k : z_) k = {SplitMix(seed), SplitMix(seed)};
        left_ = static_cast<int>(n);
        start_ = std::chrono::steady_clock::now();
    }

    SolveVerdict Run(std::vector<int>& picks) {
        path_.clear();
        const int r = Dfs();
        if (r == kWin) {
            picks = path_;
            return SolveVerdict::Winnable;
        }
        return r == kLose ? SolveVerdict::Unwinnable : SolveVerdict::Unknown;
    }
    std::int64_t nodes = 0;

private:
    static constexpr int kLose = 0, kWin = 1, kAbort = 2;

    // The node limit is tested at every node, but the clock and the cancel flag only at node 1 and
    // every 512th, to keep them cheap. A negative maxNodes or a limitMs of 0 or less means no such
    // limit.
    bool OutOfTime() {
        if (options_.maxNodes >= 0 && nodes >= options_.maxNodes) return true;
        if (nodes != 1 && (nodes & 511) != 0) return aborted_;
        if (options_.cancel && options_.cancel->load(std::memory_order_relaxed)) aborted_ = true;
        if (options_.limitMs > 0) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
            if (ms >= options_.limitMs) aborted_ = true;
        }
        return aborted_;
    }

    void Pick(int t) {
        picked_[static_cast<std::size_t>(t)] = true;
        key_.a ^= z_[static_cast<std::size_t>(t)].a;
        key_.b ^= z_[static_cast<std::size_t>(t)].b;
        --left_;
        int& c = inBar_[static_cast<std::size_t>(type_[static_cast<std::size_t>(t)])];
        // inBar_ never holds 3: the third tile clears its type, so a bar of 5 goes to 3, one tile
        // in and three out.
        if (++c == 3) c = 0;
        barCount_ += c == 0 ? -2 : 1;
        const BoardLayout::Tile& g = layout_.tiles[static_cast<std::size_t>(t)];
        for (int k = 0; k < g.underCount; ++k) --over_[static_cast<std::size_t>(g.under[k])];
        // Tiles over t: those whose under list holds t (t itself is gone, so they lie over one
        // tile less). Tracked through the over counts of t's neighbours above.
        for (int above : Above(t)) --liveUnder_[static_cast<std::size_t>(above)];
    }
    // Works only for the latest pick still in force. A count of 0 then means that this pick
    // cleared a triple, so 2 tiles of the type come back to the bar.
    void Unpick(int t) {
        for (int above : Above(t)) ++liveUnder_[static_cast<std::size_t>(above)];
        const BoardLayout::Tile& g = layout_.tiles[static_cast<std::size_t>(t)];
        for (int k = 0; k < g.underCount; ++k) ++over_[static_cast<std::size_t>(g.under[k])];
        int& c = inBar_[static_cast<std::size_t>(type_[static_cast<std::size_t>(t)])];
        barCount_ += c == 0 ? 2 : -1;
        c = c == 0 ? 2 : c - 1;
        ++left_;
        key_.a ^= z_[static_cast<std::size_t>(t)].a;
        key_.b ^= z_[static_cast<std::size_t>(t)].b;
        picked_[static_cast<std::size_t>(t)] = false;
    }
    // Turns the under lists round on first use. The lists do not change afterwards, so the
    // returned reference stays valid through the search.
    const std::vector<int>& Above(int t) {
        if (above_.empty()) {
            above_.resize(layout_.tiles.size());
            for (std::size_t i = 0; i < layout_.tiles.size(); ++i) {
                const BoardLayout::Tile& g = layout_.tiles[i];
                for (int k = 0; k < g.underCount; ++k)
                    above_[static_cast<std::size_t>(g.under[k])].push_back(static_cast<int>(i));
            }
        }
        return above_[static_cast<std::size_t>(t)];
    }

    int Dfs() {
        if (left_ == 0) return kWin;
        // Only lost states are remembered, as a win ends the search at once. A hit is not counted
        // as a node.
        if (memo_.Contains(key_)) return kLose;
        ++nodes;
        if (OutOfTime()) return kAbort;
        // The moves of this state, best first, on a stack shared by the whole search.
        const std::size_t base = moves_.size();
        std::uint64_t inertSeen[4] = {0, 0, 0, 0};
        const std::size_t n = layout_.tiles.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (picked_[i] || over_[i] > 0) continue;
            const int type = type_[i];
            const int c = inBar_[static_cast<std::size_t>(type)];
            const bool triple = c == 2;
            // A pick that clears nothing must leave the bar below maxTile: with 7, a bar of 6
            // allows only picks that complete a triple.
            if (!triple && barCount_ + 1 >= options_.maxTile) continue;
            const int uncovers = liveUnder_[i];
            // Free tiles of one type with nothing under them are interchangeable, so one of them
            // is tried per state. Type 70 uses bit 6 of word 1; types from 256 on are not merged,
            // which costs time but not correctness.
            if (uncovers == 0 && type < 256) {
                std::uint64_t& word = inertSeen[type >> 6];
                const std::uint64_t bit = std::uint64_t(1) << (type & 63);
                if (word & bit) continue;
                word |= bit;
            }
            // Lower ranks go first: triples take -15 to 0, pairs 1 to 16, single tiles 17 to 32.
            // The cap of 15 keeps these groups apart; within a group, the tile that lies over more
            // comes first.
            moves_.push_back({static_cast<int>(i), (triple ? 0 : c == 1 ? 1 : 2) * 16 - std::min(uncovers, 15)});
        }
        std::stable_sort(moves_.begin() + static_cast<std::ptrdiff_t>(base), moves_.end(),
                         [](const Move& a, const Move& b) { return a.rank < b.rank; });
        const std::size_t end = moves_.size();
        // Indices, not iterators: the recursion pushes its own moves behind end and may reallocate
        // the vector, then cuts it back to end unless it has won.
        for (std::size_t k = base; k < end; ++k) {
            const int tile = moves_[k].tile;
            Pick(tile);
            path_.push_back(tile);
            const int r = Dfs();
            if (r == kWin) return kWin;
            path_.pop_back();
            Unpick(tile);
            if (r == kAbort) {
                moves_.resize(base);
                return kAbort;
            }
        }
        moves_.resize(base);
        // Reached only when every move lost or none was possible. An aborted state returns earlier
        // and must not be stored, as nothing was proven about it.
        memo_.Insert(key_);
        return kLose;
    }

    struct Move {
        int tile, rank;
    };
    const BoardLayout& layout_;
    SolveOptions options_;
    std::vector<Move> moves_;
    Memo memo_;
    std::vector<int> type_, inBar_, over_, liveUnder_;
    std::vector<bool> picked_;
    std::vector<Key> z_;
    std::vector<std::vector<int>> above_;
    std::vector<int> path_;
    Key key_;
    int left_ = 0;
    int barCount_ = 0;
    bool aborted_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

const char* SolveVerdictName(SolveVerdict v) {
    switch (v) {
        case SolveVerdict::Winnable: return "winnable";
        case SolveVerdict::Unwinnable: return "unwinnable";
        case SolveVerdict::Unknown: return "unknown";
    }
    return "unknown";
}

SolveResult Solve(const DealtBoard& board, const SolveOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    SolveResult out;
    // The win comes with the last triple's clear: a board without tiles is never won.
    if (board.size() == 0) {
        out.verdict = SolveVerdict::Unwinnable;
        return out;
    }
    for (std::int32_t t : board.types)
        if (t < 0) {  // a tile without a type can never clear
            out.verdict = SolveVerdict::Unwinnable;
            return out;
        }
    Search search(board, options);
    out.verdict = search.Run(out.picks);
    out.nodes = search.nodes;
    out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return out;
}

// The picks must be valid tile indices of this board, since they are not range-checked here. The
// text in why, which may be null, is written only on failure.
bool ReplayPicks(const DealtBoard& board, const RulesConfig& config, const std::vector<int>& picks, std::string* why) {
    RulesConfig c = config;
    c.recordEvents = false;
    RulesModel game(board, std::move(c), engine::Rng(0));
    auto settle = [&game] {
        // Lets flights and animations finish before the next tap, for at most 100 seconds of game
        // time, so a model that never comes to rest cannot hang the replay.
        for (int i = 0; i < 1000 && (game.AnyTileMoving() || !game.animating().empty()); ++i) game.Advance(0.1);
    };
    for (size_t i = 0; i < picks.size(); ++i) {
        const RulesModel::Result r = game.Tap(picks[i]);
        if (r != RulesModel::Result::Done) {
            // Named as the picks file names it, with why: the tile index means nothing to a designer.
            if (why) {
                const BoardLayout::Tile& t = board.layout->tiles[static_cast<size_t>(picks[i])];
                const TileState state = game.tile(picks[i]).state;
                *why = "pick " + std::to_string(i + 1) + " (layer " + std::to_string(t.layer) + " (" +
                       std::to_string(t.pos.x) + ", " + std::to_string(t.pos.y) + ")) was refused: " +
                       (state == TileState::Covered ? "the tile is covered"
                        : state == TileState::Empty ? "the tile has already left the board"
                                                    : "the board takes no pick now");
            }
            return false;
        }
        settle();
        if (game.lost()) {
            if (why) *why = "the bar filled up at pick " + std::to_string(i + 1);
            return false;
        }
    }
    // The win may be reported some time after the last pick, so the model gets up to 10 more
    // seconds to end the game.
    for (int i = 0; i < 100 && !game.won() && !game.lost(); ++i) game.Advance(0.1);
    if (!game.won() && why)
        *why = game.unpicked().empty() ? "the level did not end in a win" : "tiles are left on the board";
    return game.won();
}

}  // namespace kestrune
