// The rules of one level as a plain model: the board with its cover relation, the slot bar
// (insertion next to equals, arrivals, triples, the loss test on arrival, the extra cell, the
// history for undo), the help items (undo, the hint's choice and picks, the shuffle's
// permutation), the combo timer and the score, the win wait and the level end. No engine, no
// nodes, nothing process-wide: a model is a value that many threads may each own one of.
//
// Commands come in (Tap/Pick, Undo, Hint, Shuffle, AddCell, Revive, SetPlaying), time comes in as
// frames (Advance(seconds)), and what happened goes out as a list of events. Every duration the
// game shows is a value of the model (Timings), and a frame runs in the play scene's order: the
// waiting steps first (clear animations, the hint's picks, the shuffle's end, the win wait, in
// the order they started), then the timed moves (flights, the combo bar, in the order they
// started). So a model advanced by the scene's frames decides at the same frame as the scene.
//
// Taps and help items given between frames act at once, as the scene's input does.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Random.h"
#include "gameplay/model/Board.h"
#include "gameplay/model/TileState.h"

namespace kestrune {

struct Timings {
    float flightSeconds = 0.4f;     // a picked tile flies to the bar, an undone one back
    float clearSeconds = 0.4f;      // the clear animation of a triple
    float hintPickInterval = 0.2f;  // between the hint's picks, and after the last
    float shuffleSeconds = 0.4f;    // the shuffle's pictures move
};

struct RulesConfig {
    Timings timings;
    std::int32_t maxTile = 7;
    std::vector<std::int32_t> comboScores;  // per combo step
    std::vector<float> comboTimes;          // seconds the combo bar runs, per step
    // The chapter's tile type ids in chapter order: an empty-bar hint takes the first with three
    // tiles on the board. Empty: the types of the board in ascending order.
    std::vector<std::int32_t> typeIds;
    bool recordEvents = true;  // false: no event list (bots, the solver)
};

enum class RulesEventKind : std::uint8_t {
    TilePicked,      // tile left the board; entry, slot = its place in the bar
    TileLanded,      // entry's picture reached the bar (after its loss test and triple); slot = bar
                     // size then, value = 1 when it completed a triple
    TripleFound,     // entry = the first of three; they left the bar (their clear waits for flights)
    TripleCleared,   // the clear animation starts: scored (value = points gained)
    ClearFinished,   // the three entries are gone
    ComboChanged,    // value = the new combo step
    ScoreChanged,    // value = the new score
    CoverChanged,    // tile; value = 1 covered, 0 revealed
    UndoStarted,     // entry flies back to tile
    TileReturned,    // tile is back on the board
    ShuffleStarted,  // the permutation is in shufflePermutation()
    ShuffleApplied,  // every board tile shows its new type
    HelpStarted,     // value = HelpItemType (0 undo, 1 hint, 2 shuffle)
    HelpFinished,
    CellAdded,  // value = the new slot count
    Won,
    Lost,
};

struct RulesEvent {
    RulesEventKind kind;
    std::int32_t tile = -1;
    std::int32_t entry = -1;
    std::int32_t slot = -1;
    std::int64_t value = 0;
    std::int32_t entry2 = -1, entry3 = -1;  // a triple's other two entries
};

class RulesModel {
public:
    enum class Result : std::uint8_t { Done, NotInPlay, HelpRunning, BarFull, NotOnBoard, NothingToUndo, NoCell };

    // `rng` goes on from where the deal left it, as the scene's shared generator does.
    RulesModel(DealtBoard board, RulesConfig config, engine::Rng rng);
    // The same for another board, reusing this model's memory; `board` gets the old board's
    // (for the next deal to reuse).
    void Reset(DealtBoard&& board, const RulesConfig& config, engine::Rng rng);

    // ---- commands ----
    // A player's tap: only while in play, with room in the bar, no help item running, and on a
    // tile that can be picked (Revealed).
    Result Tap(int tile);
    // The pick itself, without the tap's checks (the tutorial's scripted picks).
    void Pick(int tile);
    Result Undo();
    // Stock and offers are the caller's: these only run the item.
    Result Hint();
    Result Shuffle();
    Result AddCell();
    // After a revival video: back in play, and the hint runs without a stock.
    void Revive();
    // A board tile's type and question mark set from outside the rules (the designers' tools and
    // tests that arrange a board by hand); no event.
    void SetTile(int tile, std::int32_t type, bool unknown);
    // The chapter's type order for an empty-bar hint (the catalogue may be edited while a board
    // stands in the designers' tools and tests).
    void SetTypeOrder(const std::vector<std::int32_t>& typeIds);
    // Pause and continue (the pause and lose screens). A landing that lost while the level was
    // paused is settled when play goes on: the loss comes then (the bar may have cleared since).
    void SetPlaying(bool value);
    // One frame of `seconds`.
    void Advance(double seconds);

    // ---- events ----
    [[nodiscard]] const std::vector<RulesEvent>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    [[nodiscard]] const std::vector<int>& shufflePermutation() const { return lastPermutation_; }

    // ---- state ----
    struct Tile {
        std::int32_t type = -1;
        std::int32_t typeIndex = -1;  // dense index of the type (0 .. typeCount - 1)
        std::int32_t over = 0;        // tiles on the board in the layer directly above lying over it
        TileState state = TileState::Empty;
        bool unknown = false;
    };
    enum class Picture : std::uint8_t { Moving, Following, Match, Gone };
    struct Entry {
        std::int32_t tile = -1;
        std::int32_t type = -1;
        std::int32_t typeIndex = -1;
        Picture picture = Picture::Moving;
        bool unknown = false;  // the tile was a question-mark tile when picked
    };
    [[nodiscard]] const BoardLayout& layout() const { return *board_.layout; }
    [[nodiscard]] const DealtBoard& board() const { return board_; }
    [[nodiscard]] const Tile& tile(int i) const { return tiles_[static_cast<size_t>(i)]; }
    [[nodiscard]] int tileCount() const { return static_cast<int>(tiles_.size()); }
    // The tiles on the board in board order; undo appends.
    [[nodiscard]] const std::vector<int>& unpicked() const {
        if (unpickedDirty_) CompactUnpicked();
        return unpicked_;
    }
    [[nodiscard]] int unpickedCount() const { return unpickedCount_; }
    [[nodiscard]] const std::vector<int>& bar() const { return bar_; }          // entry ids, bar order
    [[nodiscard]] const std::vector<int>& history() const { return history_; }  // entry ids, pick order
    [[nodiscard]] const std::vector<int>& animating() const { return animating_; }
    [[nodiscard]] const Entry& entry(int id) const { return entries_[static_cast<size_t>(id)]; }
    [[nodiscard]] std::int32_t maxTile() const { return maxTile_; }
    [[nodiscard]] bool full() const { return static_cast<std::int32_t>(bar_.size()) >= maxTile_; }
    [[nodiscard]] bool canUndo() const { return !history_.empty(); }
    // Help items run this level (undo, hint, shuffle, the extra cell) and revivals after a loss:
    // the win screen's stars.
    [[nodiscard]] int helpsUsed() const { return helpsUsed_; }
    [[nodiscard]] int revivals() const { return revivals_; }
    [[nodiscard]] bool playing() const { return playing_; }
    [[nodiscard]] bool performingHelpItemAction() const { return performing_; }
    [[nodiscard]] bool won() const { return won_; }
    [[nodiscard]] bool lost() const { return lost_; }
    [[nodiscard]] std::int32_t score() const { return score_; }
    [[nodiscard]] std::int32_t currentCombo() const { return combo_; }
    // What is left of the running combo step's time, 1 at the triple that started it down to 0
    // when the combo ends (0 with no combo running): the combo bar shows it.
    [[nodiscard]] float comboTimeLeft() const;
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] int picks() const { return picks_; }
    // Some picture of a bar entry is still flying in.
    [[nodiscard]] bool AnyTileMoving() const;
    [[nodiscard]] int CountOfType(std::int32_t type) const;
    // Dense type indices: the bot's and the solver's counters.
    [[nodiscard]] int typeCount() const { return static_cast<int>(typeIdOfIndex_.size()); }
    [[nodiscard]] std::int32_t typeIdOfIndex(int index) const { return typeIdOfIndex_[static_cast<size_t>(index)]; }
    [[nodiscard]] int revealedOfType(int typeIndex) const { return revealedOfType_[static_cast<size_t>(typeIndex)]; }
    // The revealed tiles of a type, in board order (the order of unpicked()).
    [[nodiscard]] std::span<const int> revealedTilesOfType(int typeIndex) const {
        return {revealedFlat_.get() + static_cast<size_t>(typeIndex) * tiles_.size() +
                    static_cast<size_t>(revealedHead_[static_cast<size_t>(typeIndex)]),
                static_cast<size_t>(revealedOfType_[static_cast<size_t>(typeIndex)])};
    }
    // Up to `count` revealed tiles of a type that come first in board order (the order of
    // unpicked()), leaving out `except`; returns how many were written to `out`.
    int FirstRevealedOfType(int typeIndex, int count, int* out, int except = -1) const;
    [[nodiscard]] int inBarOfType(int typeIndex) const { return inBarOfType_[static_cast<size_t>(typeIndex)]; }
    [[nodiscard]] int onBoardOfType(int typeIndex) const { return onBoardOfType_[static_cast<size_t>(typeIndex)]; }
    [[nodiscard]] engine::Rng& rng() { return rng_; }

private:
    enum class TweenKind : std::uint8_t { FlyToBar, FlyBack, Combo };
    struct Tween {
        TweenKind kind = TweenKind::FlyToBar;
        bool alive = true;
        std::uint32_t id = 0;
        std::int32_t entry = -1;
        float duration = 0;
        double elapsed = 0;
        std::uint64_t createdFrame = 0;
    };
    enum class RoutineKind : std::uint8_t { ClearTriple, WinWait, Hint, FinishUndo, ShuffleEnd };
    enum class Wait : std::uint8_t { Until, Seconds };
    struct Routine {
        RoutineKind kind;
        Wait wait = Wait::Until;
        std::uint8_t step = 0;
        bool dead = false;
        std::uint64_t lastStepFrame = 0;
        double until = 0;
        std::int32_t entries[3] = {-1, -1, -1};  // the triple; FinishUndo: [0] the entry
        std::int32_t hintLeft = 0;               // picks still to make
    };
    struct Shuffled {
        std::int32_t target, type;
        bool unknown;
    };

    void Emit(RulesEventKind kind, int tile = -1, int entry = -1, int slot = -1, std::int64_t value = 0) {
        if (record_) events_.push_back({kind, tile, entry, slot, value});
    }
    void EmitTriple(RulesEventKind kind, const std::int32_t (&entries)[3]) {
        if (record_)
            events_.push_back(
                {kind, entries_[static_cast<size_t>(entries[0])].tile, entries[0], -1, 0, entries[1], entries[2]});
    }
    std::uint32_t StartTween(TweenKind kind, int entry, float duration);
    void KillTween(std::uint32_t id);
    void KillFlight(int entry);
    void StartRoutine(Routine r);
    // Runs the routine until its next wait; true when it has ended.
    bool Resume(Routine& r);
    [[nodiscard]] bool Ready(const Routine& r) const;
    void OnArrived(int entry);
    void OnMatch3Done();
    void CompleteUndo(int entry);
    void FinishHelpItem();
    void StartHint();
    void WinGame();
    void LoseGame();
    [[nodiscard]] bool BarLost() const;
    void SetCovered(int tile, bool covered);
    void LeaveBoard(int tile);
    void ReturnToBoard(int tile);
    void SetType(int tile, std::int32_t typeIndex);
    // The dense index of a type id, made when the board has not seen it yet.
    int IndexOfType(std::int32_t type);

    DealtBoard board_;
    RulesConfig config_;
    bool record_ = true;
    engine::Rng rng_;
    std::vector<Tile> tiles_;
    // Picks leave their tile in the list until someone reads it (a pick costs no memmove).
    mutable std::vector<int> unpicked_;
    mutable bool unpickedDirty_ = false;
    int unpickedCount_ = 0;
    void CompactUnpicked() const;
    std::vector<Entry> entries_;
    std::vector<int> bar_, history_, animating_;
    std::vector<std::int32_t> typeIdOfIndex_;
    std::vector<int> revealedOfType_, inBarOfType_, onBoardOfType_;
    // Per type, unordered, in one block of tileCount places per type (a type can hold every
    // tile once the designers' tools retype the board).
    std::unique_ptr<int[]> revealedFlat_;
    // Where each type's list starts in its part: the bots pick from the front, so taking the
    // first tile moves the start instead of the rest.
    std::vector<int> revealedHead_;
    size_t revealedCapacity_ = 0;
    std::vector<Routine> startedInPass_;  // routines started while the others step
    std::vector<std::int32_t> orderKey_;  // per tile: its place in unpicked order
    std::int32_t nextOrderKey_ = 0;
    void Reveal(int tile);
    void Unreveal(int tile);
    std::vector<int> hintOrder_;  // type indices in the chapter's order
    std::vector<Tween> tweens_;
    std::vector<Routine> routines_;
    std::vector<Shuffled> shuffled_;
    std::vector<int> hintTiles_;  // the running hint's candidates (one help item runs at a time)
    std::vector<int> lastPermutation_;
    std::vector<RulesEvent> events_;
    std::int32_t maxTile_ = 7;
    std::int32_t score_ = 0;
    std::int32_t combo_ = 0;
    std::uint32_t comboTween_ = 0;  // id of the running combo bar's tween, 0: none
    std::uint32_t nextTweenId_ = 1;
    int picks_ = 0;
    int helpsUsed_ = 0;
    int revivals_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    std::uint64_t frame_ = 0;
    bool playing_ = true;
    bool performing_ = false;
    bool lossTestPending_ = false;
    bool winWaitStarted_ = false;
    bool won_ = false;
    bool lost_ = false;
    bool routinesStepping_ = false;
};

// Saturating addition for scores: a huge combo table never wraps the score around.
[[nodiscard]] constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t s = static_cast<std::int64_t>(a) + b;
    if (s > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (s < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(s);
}

}  // namespace kestrune
