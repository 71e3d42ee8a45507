// RulesModel: commands, the frame (waiting steps, then timed moves), arrivals, triples, combo,
// help items and the level end.
#include "gameplay/model/RulesModel.h"

#include <algorithm>
#include <array>

namespace kestrune {
namespace {

// The scene's tolerances: a wait for game time ends within 1e-9 s, a timed move within 1e-6 s.
constexpr double kWaitEpsilon = 1e-9;
constexpr double kTweenEpsilon = 1e-6;

// The lists hold each id once and are short (the bar's seven slots): a plain find and shift.
void EraseOne(std::vector<int>& list, int value) {
    // Keeps the order of the rest, which the bar and the history depend on; a value that is not in
    // the list changes nothing.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (list[i] == value) {
            for (size_t j = i + 1; j < n; ++j) list[j - 1] = list[j];
            list.pop_back();
            return;
        }
}

// Likewise for an insert into a short list.
void InsertAt(std::vector<int>& list, size_t at, int value) {
    // The push only makes room. `at` may equal the old size, in which case nothing shifts and the
    // value stays last.
    list.push_back(value);
    for (size_t j = list.size() - 1; j > at; --j) list[j] = list[j - 1];
    list[at] = value;
}

}  // namespace

RulesModel::RulesModel(DealtBoard board, RulesConfig config, engine::Rng rng) { Reset(std::move(board), config, rng); }

// Starts a play from scratch on the given board. The swap hands the previous board's storage back
// through `board`, so the caller gets the old contents in exchange. The order below matters: type
// indices first, then the tiles that use them, then the per-type lists that Reveal fills.
void RulesModel::Reset(DealtBoard&& board, const RulesConfig& config, engine::Rng rng) {
    // Every list is refilled in place: a model reused for the next play allocates nothing new.
    std::swap(board_, board);
    config_ = config;
    record_ = config_.recordEvents;
    rng_ = rng;
    maxTile_ = config_.maxTile;
    score_ = combo_ = 0;
    comboTween_ = 0;
    // Ids start at 1 because 0 in comboTween_ means that no combo is running.
    nextTweenId_ = 1;
    picks_ = 0;
    helpsUsed_ = revivals_ = 0;
    time_ = 0;
    deltaTime_ = 0;
    frame_ = 0;
    playing_ = true;
    performing_ = lossTestPending_ = winWaitStarted_ = won_ = lost_ = false;
    routinesStepping_ = false;
    unpickedDirty_ = false;
    entries_.clear();
    bar_.clear();
    history_.clear();
    animating_.clear();
    tweens_.clear();
    routines_.clear();
    startedInPass_.clear();
    shuffled_.clear();
    lastPermutation_.clear();
    hintTiles_.clear();
    events_.clear();
    hintOrder_.clear();
    unpicked_.clear();

    const size_t n = board_.size();
    // Dense type indices: the chapter's order first, then any other id the board holds.
    typeIdOfIndex_ = config_.typeIds;
    // Without a configured list the ids come from the board itself, ascending and without
    // duplicates; negative ids are left out here and only get an index further down.
    if (config_.typeIds.empty()) {
        std::vector<std::int32_t> ids(board_.types.begin(), board_.types.end());
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (std::int32_t id : ids)
            if (id >= 0) typeIdOfIndex_.push_back(id);
    }
    // Taken before indexOf can append more ids, so types outside the configured list never enter
    // the default hint order.
    const size_t hintTypes = typeIdOfIndex_.size();
    // Small ids (every real chapter's) through a table on the stack, others by a short search.
    constexpr std::int32_t kDirect = 64;
    std::array<int, kDirect + 1> direct;
    direct.fill(-1);
    // The table's slot of a small id (-1 ... kDirect - 1).
    auto slot = [](std::int32_t id) { return static_cast<size_t>(id) + 1; };
    for (size_t i = 0; i < typeIdOfIndex_.size(); ++i)
        if (const std::int32_t id = typeIdOfIndex_[i]; id >= -1 && id < kDirect && direct[slot(id)] < 0)
            direct[slot(id)] = static_cast<int>(i);
    // Returns the dense index of an id and appends the id when it is new, so every tile gets a
    // valid index, even an untyped one. With duplicate ids the first position wins.
    auto indexOf = [&](std::int32_t id) {
        const bool small = id >= -1 && id < kDirect;
        if (small && direct[slot(id)] >= 0) return direct[slot(id)];
        for (size_t i = 0; i < typeIdOfIndex_.size(); ++i)
            if (typeIdOfIndex_[i] == id) return static_cast<int>(i);
        typeIdOfIndex_.push_back(id);
        const int index = static_cast<int>(typeIdOfIndex_.size() - 1);
        if (small) direct[slot(id)] = index;
        return index;
    };
    tiles_.resize(n);
    unpicked_.reserve(n + 8);
    for (size_t i = 0; i < n; ++i) {
        Tile& t = tiles_[i];
        t.type = board_.types[i];
        t.typeIndex = indexOf(t.type);
        t.unknown = board_.unknown[i];
        // The cover count is copied because it changes during play, while the layout is shared and
        // read-only.
        t.over = board_.layout->tiles[i].over;
        t.state = t.over > 0 ? TileState::Covered : TileState::Revealed;
        unpicked_.push_back(static_cast<int>(i));
    }
    unpickedCount_ = static_cast<int>(n);
    for (size_t i = 0; i < hintTypes; ++i) hintOrder_.push_back(static_cast<int>(i));
    const size_t types = typeIdOfIndex_.size();
    revealedOfType_.assign(types, 0);
    revealedHead_.assign(types, 0);
    inBarOfType_.assign(types, 0);
    onBoardOfType_.assign(types, 0);
    // Each type owns a part of n ints in one block, enough even if every tile had that type. With
    // 10 types and 90 tiles that is 900 ints. The block is only replaced when it is too small.
    if (revealedCapacity_ < types * n) {
        revealedCapacity_ = std::max<size_t>(1, types * n);
        revealedFlat_.reset(new int[revealedCapacity_]);
    }
    orderKey_.resize(n);
    // The order key has to be set before Reveal, which sorts by it.
    for (size_t i = 0; i < n; ++i) {
        const Tile& t = tiles_[i];
        orderKey_[i] = static_cast<std::int32_t>(i);
        ++onBoardOfType_[static_cast<size_t>(t.typeIndex)];
        if (t.state == TileState::Revealed) Reveal(static_cast<int>(i));
    }
    // Tiles that come back by undo take keys from n upwards, so they sort behind all dealt tiles.
    nextOrderKey_ = static_cast<std::int32_t>(n);
    entries_.reserve(n + 16);
}

// ---------------------------------------------------------------- queries

bool RulesModel::AnyTileMoving() const {
    // Looks only at entries in the bar. A tile flying back to the board has left it, and so have
    // the tiles of a found triple, even those still on their way.
    for (int e : bar_)
        if (entries_[static_cast<size_t>(e)].picture == Picture::Moving) return true;
    return false;
}

float RulesModel::comboTimeLeft() const {
    if (comboTween_ == 0) return 0.f;
    // The share of the combo time that remains: 1 second into a 4 second combo gives 0.75.
    for (const Tween& t : tweens_)
        if (t.alive && t.id == comboTween_)
            return t.duration > 0 ? std::clamp(1.f - static_cast<float>(t.elapsed / t.duration), 0.f, 1.f) : 0.f;
    return 0.f;
}

int RulesModel::CountOfType(std::int32_t type) const {
    int n = 0;
    for (int e : bar_) n += entries_[static_cast<size_t>(e)].type == type ? 1 : 0;
    return n;
}

// Decides whether the bar as it stands loses the level. One entry too many always loses. A bar
// filled exactly survives if some type has three entries, flying ones included, because that
// triple is about to leave: with 7 slots, A A A B C D E is not a loss, A A B B C D E is.
bool RulesModel::BarLost() const {
    const auto count = static_cast<std::int32_t>(bar_.size());
    if (count > maxTile_) return true;
    if (count < maxTile_) return false;
    for (int e : bar_)
        if (inBarOfType_[static_cast<size_t>(entries_[static_cast<size_t>(e)].typeIndex)] >= 3) return false;
    return true;
}

// ---------------------------------------------------------------- board

void RulesModel::SetCovered(int tile, bool covered) {
    Tile& t = tiles_[static_cast<size_t>(tile)];
    const TileState wanted = covered ? TileState::Covered : TileState::Revealed;
    // A picked tile stays Empty whatever happens above it. A hint can pick a tile from under
    // others, and when those leave later it must not reappear as revealed.
    if (t.state == wanted || t.state == TileState::Empty) return;
    if (covered) Unreveal(tile);
    else Reveal(tile);
    t.state = wanted;
    Emit(RulesEventKind::CoverChanged, tile, -1, -1, covered ? 1 : 0);
}

// Adds the tile to its type's revealed list, a window of `size` ints starting at `head` inside the
// type's part. The caller must make sure the tile is not in the list yet.
void RulesModel::Reveal(int tile) {
    // Kept in board order: tiles are mostly revealed in rising order (the ones uncovered lie
    // lower, so later), so the place is found from the back in a step or two.
    const Tile& t = tiles_[static_cast<size_t>(tile)];
    const auto type = static_cast<size_t>(t.typeIndex);
    int& size = revealedOfType_[type];
    int& head = revealedHead_[type];
    const size_t n = tiles_.size();
    int* part = revealedFlat_.get() + type * n;
    // Removals at the front move the window forward until it touches the end of the part. With n =
    // 10, head 7 and size 3, the three ids move to the start. The tile being added is not among
    // them, so size is below n and there is room afterwards.
    if (static_cast<size_t>(head) + static_cast<size_t>(size) == n) {  // the end of the part: back to its start
        std::copy(part + head, part + head + size, part);
        head = 0;
    }
    int* list = part + head;
    const std::int32_t key = orderKey_[static_cast<size_t>(tile)];
    int at = size;
    while (at > 0 && orderKey_[static_cast<size_t>(list[at - 1])] > key) {
        list[at] = list[at - 1];
        --at;
    }
    list[at] = tile;
    ++size;
}

// Must run while the tile still has the type it was listed under, since the type selects the list.
// Taking the first tile only moves the head; any other closes the gap by shifting, so the order
// stays.
void RulesModel::Unreveal(int tile) {
    const Tile& t = tiles_[static_cast<size_t>(tile)];
    const auto type = static_cast<size_t>(t.typeIndex);
    int& size = revealedOfType_[type];
    int& head = revealedHead_[type];
    int* list = revealedFlat_.get() + type * tiles_.size() + head;
    if (size > 0 && list[0] == tile) {
        ++head;
        --size;
        return;
    }
    for (int i = 1; i < size; ++i)
        if (list[i] == tile) {
            for (int j = i + 1; j < size; ++j) list[j - 1] = list[j];
            --size;
            return;
        }
}

// Copies up to `count` revealed tiles in list order and returns how many there were, so `out`
// needs room for `count` ids. The `except` tile is passed over without being counted.
int RulesModel::FirstRevealedOfType(int typeIndex, int count, int* out, int except) const {
    int n = 0;
    for (int tile : revealedTilesOfType(typeIndex)) {
        if (n == count) break;
        if (tile != except) out[n++] = tile;
    }
    return n;
}

// Picked tiles stay in unpicked_ until the list is needed, so a pick costs no search; this drops
// them all in one pass.
void RulesModel::CompactUnpicked() const {
    std::erase_if(unpicked_, [this](int t) { return tiles_[static_cast<size_t>(t)].state == TileState::Empty; });
    unpickedDirty_ = false;
}

// Called once the tile is marked Empty. Each tile beneath loses one cover, and one covered by two
// tiles is revealed only when the second leaves.
void RulesModel::LeaveBoard(int tile) {
    unpickedDirty_ = true;
    --unpickedCount_;
    const BoardLayout::Tile& geometry = board_.layout->tiles[static_cast<size_t>(tile)];
    for (int k = 0; k < geometry.underCount; ++k) {
        const int u = geometry.under[k];
        Tile& under = tiles_[static_cast<size_t>(u)];
        if (--under.over == 0) SetCovered(u, false);
    }
}

void RulesModel::ReturnToBoard(int tile) {
    // Must come before the state changes: the tile may still have an old place in the list, and
    // once it is Revealed again the pass would keep it, leaving the tile in twice after the push
    // below.
    if (unpickedDirty_) CompactUnpicked();
    Tile& t = tiles_[static_cast<size_t>(tile)];
    t.state = TileState::Revealed;
    // A question mark does not survive the trip to the bar and back.
    t.unknown = false;
    orderKey_[static_cast<size_t>(tile)] = nextOrderKey_++;
    Reveal(tile);
    ++onBoardOfType_[static_cast<size_t>(t.typeIndex)];
    if (unpickedDirty_) CompactUnpicked();
    unpicked_.push_back(tile);
    ++unpickedCount_;
    const BoardLayout::Tile& geometry = board_.layout->tiles[static_cast<size_t>(tile)];
    for (int k = 0; k < geometry.underCount; ++k) {
        const int u = geometry.under[k];
        // Only the step from 0 to 1 covers a tile; further covers just raise the count.
        if (++tiles_[static_cast<size_t>(u)].over == 1) SetCovered(u, true);
    }
    // A tile that a hint took from under others goes back beneath those still there. It was listed
    // as revealed above, and SetCovered takes it out again.
    if (t.over > 0) SetCovered(tile, true);
}

// Retypes a tile and moves it between the per-type lists and counters, so the old type is left
// before the new one is set. A picked tile has no place in them, and its bar entry keeps the type
// it was picked with.
void RulesModel::SetType(int tile, std::int32_t typeIndex) {
    Tile& t = tiles_[static_cast<size_t>(tile)];
    if (t.typeIndex == typeIndex) return;
    const bool revealed = t.state == TileState::Revealed;
    const bool onBoard = t.state != TileState::Empty;
    if (revealed) Unreveal(tile);
    if (onBoard) --onBoardOfType_[static_cast<size_t>(t.typeIndex)];
    t.typeIndex = typeIndex;
    t.type = typeIdOfIndex_[static_cast<size_t>(typeIndex)];
    if (revealed) Reveal(tile);
    if (onBoard) ++onBoardOfType_[static_cast<size_t>(typeIndex)];
}

// ---------------------------------------------------------------- commands

RulesModel::Result RulesModel::Tap(int tile) {
    // The order of the tests decides the answer when several apply: a full bar is reported before
    // an unusable tile.
    if (!playing_) return Result::NotInPlay;
    if (performing_) return Result::HelpRunning;
    if (full()) return Result::BarFull;
    if (tile < 0 || tile >= tileCount() || tiles_[static_cast<size_t>(tile)].state != TileState::Revealed)
        return Result::NotOnBoard;
    Pick(tile);
    return Result::Done;
}

// Moves a tile into the bar without Tap's checks. The hint relies on that: it picks while a help
// item runs, takes covered tiles and may go past the last slot.
void RulesModel::Pick(int tile) {
    if (tile < 0 || tile >= tileCount()) return;
    Tile& t = tiles_[static_cast<size_t>(tile)];
    if (t.state == TileState::Empty) return;
    if (t.state == TileState::Revealed) Unreveal(tile);
    --onBoardOfType_[static_cast<size_t>(t.typeIndex)];
    t.state = TileState::Empty;
    // Next to the last entry of the same type, else at the end of the bar.
    const int id = static_cast<int>(entries_.size());
    // The entry copies type and question mark, so later retyping of the board cannot reach it. Its
    // index is its id for the whole play, which is why entries are never erased.
    Entry& added = entries_.emplace_back();
    added.tile = tile;
    added.type = t.type;
    added.typeIndex = t.typeIndex;
    added.picture = Picture::Moving;
    added.unknown = t.unknown;
    size_t insertAt = bar_.size();
    // Searched from the back, so equal types stay side by side: picking B with A B B C in the bar
    // inserts at 3 and gives A B B B C. OnArrived counts on these runs.
    for (size_t i = bar_.size(); i-- > 0;)
        if (entries_[static_cast<size_t>(bar_[i])].type == t.type) {
            insertAt = i + 1;
            break;
        }
    history_.push_back(id);
    InsertAt(bar_, insertAt, id);
    ++inBarOfType_[static_cast<size_t>(t.typeIndex)];
    StartTween(TweenKind::FlyToBar, id, config_.timings.flightSeconds);
    ++picks_;
    Emit(RulesEventKind::TilePicked, tile, id, static_cast<int>(insertAt));
    // Last, so that the pick is reported before the cover changes it causes.
    LeaveBoard(tile);
}

RulesModel::Result RulesModel::Undo() {
    if (!playing_) return Result::NotInPlay;
    if (performing_) return Result::HelpRunning;
    if (history_.empty()) return Result::NothingToUndo;
    ++helpsUsed_;
    performing_ = true;
    Emit(RulesEventKind::HelpStarted, -1, -1, -1, 0);
    // The history is in pick order, unlike the bar, and holds no entries of found triples, so its
    // last id is still in the bar.
    const int id = history_.back();
    history_.pop_back();
    EraseOne(bar_, id);
    Entry& e = entries_[static_cast<size_t>(id)];
    --inBarOfType_[static_cast<size_t>(e.typeIndex)];
    // Without this, a tile undone in mid-flight would still arrive and be handled as a bar entry.
    KillFlight(id);
    e.picture = Picture::Moving;
    // The slot is free from now on, but the tile is back on the board only when this flight ends
    // and CompleteUndo runs.
    StartTween(TweenKind::FlyBack, id, config_.timings.flightSeconds);
    Emit(RulesEventKind::UndoStarted, e.tile, id);
    return Result::Done;
}

RulesModel::Result RulesModel::Hint() {
    if (!playing_) return Result::NotInPlay;
    if (performing_) return Result::HelpRunning;
    ++helpsUsed_;
    StartHint();
    return Result::Done;
}

RulesModel::Result RulesModel::Shuffle() {
    if (!playing_) return Result::NotInPlay;
    if (performing_) return Result::HelpRunning;
    ++helpsUsed_;
    performing_ = true;
    Emit(RulesEventKind::HelpStarted, -1, -1, -1, 2);
    // A random permutation of types and question marks over the tiles still on the board.
    const std::vector<int>& board = unpicked();
    // Each target draws one source and removes it from the pool, so types and question marks are
    // only rearranged and their numbers stay the same.
    std::vector<int> pool = board;
    shuffled_.clear();
    lastPermutation_.clear();
    for (int target : board) {
        const int r = rng_.Range(0, static_cast<int>(pool.size()));
        const int source = pool[static_cast<size_t>(r)];
        pool.erase(pool.begin() + r);
        const Tile& s = tiles_[static_cast<size_t>(source)];
        // The source's values are stored now and written together when the routine ends, so no
        // target can read a type that was already replaced.
        shuffled_.push_back({target, s.typeIndex, s.unknown});
        lastPermutation_.push_back(source);
    }
    Emit(RulesEventKind::ShuffleStarted);
    StartRoutine(Routine{RoutineKind::ShuffleEnd});
    return Result::Done;
}

RulesModel::Result RulesModel::AddCell() {
    // Allows one extra slot per play: with 7 configured, the first call makes it 8 and the next is
    // refused.
    if (maxTile_ > config_.maxTile) return Result::NoCell;
    ++helpsUsed_;
    ++maxTile_;
    Emit(RulesEventKind::CellAdded, -1, -1, -1, maxTile_);
    return Result::Done;
}

int RulesModel::IndexOfType(std::int32_t type) {
    for (size_t i = 0; i < typeIdOfIndex_.size(); ++i)
        if (typeIdOfIndex_[i] == type) return static_cast<int>(i);
    // A type the board did not deal: one more counter for it, and one more part of the
    // revealed block.
    typeIdOfIndex_.push_back(type);
    // These lists run parallel to typeIdOfIndex_ and have to grow with it.
    revealedOfType_.push_back(0);
    revealedHead_.push_back(0);
    inBarOfType_.push_back(0);
    onBoardOfType_.push_back(0);
    const size_t n = tiles_.size();
    if (revealedCapacity_ < typeIdOfIndex_.size() * n) {
        revealedCapacity_ = std::max<size_t>(1, typeIdOfIndex_.size() * n);
        std::unique_ptr<int[]> grown(new int[revealedCapacity_]);
        // A part's size depends on the tile count alone, so existing parts keep their offsets and
        // only the new one at the end is left out of the copy.
        std::copy(revealedFlat_.get(), revealedFlat_.get() + (typeIdOfIndex_.size() - 1) * n, grown.get());
        revealedFlat_ = std::move(grown);
    }
    return static_cast<int>(typeIdOfIndex_.size() - 1);
}

void RulesModel::SetTile(int tile, std::int32_t type, bool unknown) {
    if (tile < 0 || tile >= tileCount()) return;
    SetType(tile, IndexOfType(type));
    tiles_[static_cast<size_t>(tile)].unknown = unknown;
}

void RulesModel::SetTypeOrder(const std::vector<std::int32_t>& typeIds) {
    // Sets which type a hint tries first when the bar is empty; with tiles in the bar, the bar
    // decides.
    hintOrder_.clear();
    for (std::int32_t id : typeIds) hintOrder_.push_back(IndexOfType(id));
}

void RulesModel::SetPlaying(bool value) {
    // Switching play on also makes up for a loss test that was put off during the pause, unless a
    // help item or a flight is still under way, because their ends run the test themselves.
    playing_ = value;
    // A lost level waits for its revival, whose hint settles what landed meanwhile.
    if (!value || lost_ || won_ || !lossTestPending_ || performing_ || AnyTileMoving()) return;
    lossTestPending_ = false;
    if (BarLost()) LoseGame();
}

// Play has to be on before the hint starts, as its later picks and the final loss test belong to a
// running level. The bar may be full here: with 7 entries and a type that has one of them, the
// hint adds two, making 9, and the triple then leaves 6. The running help item holds the loss test
// back meanwhile.
void RulesModel::Revive() {
    ++revivals_;
    playing_ = true;
    lost_ = false;
    StartHint();
}

// ---------------------------------------------------------------- timed moves and waiting steps

std::uint32_t RulesModel::StartTween(TweenKind kind, int entry, float duration) {
    // Filled in place: a temporary copied in whole stalls on its own partial stores.
    Tween& t = tweens_.emplace_back();
    t.kind = kind;
    t.alive = true;
    t.id = nextTweenId_++;
    t.entry = entry;
    t.duration = duration;
    t.elapsed = 0;
    // Advance skips a move in the frame that created it, so it never receives time that passed
    // before it began.
    t.createdFrame = frame_;
    return t.id;
}

void RulesModel::KillTween(std::uint32_t id) {
    if (id == 0) return;
    // Only marked dead, not erased, because Advance may be walking the list by index.
    for (Tween& t : tweens_)
        if (t.id == id) t.alive = false;
}

void RulesModel::KillFlight(int entry) {
    for (Tween& t : tweens_)
        if (t.alive && t.entry == entry && t.kind != TweenKind::Combo) t.alive = false;
}

void RulesModel::StartRoutine(Routine r) {
    // Keeps Advance from stepping the routine a second time in the frame it started.
    r.lastStepFrame = frame_;
    // A routine runs to its first wait at once; one started while the others step joins the
    // list after them (it would not step again in this frame anyway).
    if (Resume(r)) return;
    // Growing routines_ during the pass could move it in memory while Advance and Resume still
    // hold a reference into it.
    if (routinesStepping_) startedInPass_.push_back(r);
    else routines_.push_back(r);
}

// Says whether the wait set by the last Resume is over, either by the clock or by the condition
// that belongs to the kind.
bool RulesModel::Ready(const Routine& r) const {
    if (r.wait == Wait::Seconds) return time_ + kWaitEpsilon >= r.until;
    switch (r.kind) {
        case RoutineKind::ClearTriple:
            for (int e : r.entries)
                if (entries_[static_cast<size_t>(e)].picture == Picture::Moving) return false;
            return true;
        // All three are needed: the last tiles leave the board while they are still flying, and
        // found triples leave the bar before their clearing ends.
        case RoutineKind::WinWait: return unpickedCount_ == 0 && animating_.empty() && bar_.empty();
        case RoutineKind::Hint: return !AnyTileMoving();
        case RoutineKind::FinishUndo: return playing_;
        case RoutineKind::ShuffleEnd: return true;
    }
    return true;
}

// Runs a routine up to its next wait and returns true once it is finished. Step 0 runs directly
// from StartRoutine, later steps from Advance after Ready has agreed.
bool RulesModel::Resume(Routine& r) {
    switch (r.kind) {
        case RoutineKind::ClearTriple:
            if (r.step == 0) {  // start: wait for the triple's flights
                r.step = 1;
                r.wait = Wait::Until;
                return false;
            }
            if (r.step == 1) {
                for (int e : r.entries) {
                    entries_[static_cast<size_t>(e)].picture = Picture::Match;
                    animating_.push_back(e);
                }
                EmitTriple(RulesEventKind::TripleCleared, r.entries);
                // May start the wait for the win, which goes to the side list during a pass, so
                // `r` stays valid for the lines below.
                OnMatch3Done();
                r.step = 2;
                r.wait = Wait::Seconds;
                r.until = time_ + static_cast<double>(config_.timings.clearSeconds);
                return false;
            }
            for (int e : r.entries) {
                EraseOne(animating_, e);
                entries_[static_cast<size_t>(e)].picture = Picture::Gone;
            }
            EmitTriple(RulesEventKind::ClearFinished, r.entries);
            return true;
        case RoutineKind::WinWait:
            if (r.step == 0) {
                r.step = 1;
                r.wait = Wait::Until;
                return false;
            }
            WinGame();
            return true;
        case RoutineKind::Hint:
            // Step 0: the picks, one per interval; 1: the wait after them; 2: until nothing flies.
            if (r.step == 0) {
                // With two tiles to pick, the first goes at once, the second after one interval;
                // the next turn finds none left and waits one more interval before step 1.
                if (r.hintLeft > 0 && !hintTiles_.empty()) {
                    const int k = rng_.Range(0, static_cast<int>(hintTiles_.size()));
                    // Covered tiles can be drawn as well. The drawn one is removed so that it
                    // cannot come up twice.
                    const int tile = hintTiles_[static_cast<size_t>(k)];
                    hintTiles_.erase(hintTiles_.begin() + k);
                    --r.hintLeft;
                    Pick(tile);
                } else {
                    r.step = 1;
                }
                r.wait = Wait::Seconds;
                r.until = time_ + static_cast<double>(config_.timings.hintPickInterval);
                return false;
            }
            if (r.step == 1) {
                r.step = 2;
                r.wait = Wait::Until;
                return false;
            }
            FinishHelpItem();
            return true;
        case RoutineKind::FinishUndo:
            // The tile has landed while play is off, so its return to the board is held until play
            // goes on.
            if (r.step == 0 && !playing_) {
                r.step = 1;
                r.wait = Wait::Until;
                return false;
            }
            CompleteUndo(r.entries[0]);
            return true;
        case RoutineKind::ShuffleEnd:
            if (r.step == 0) {  // the pictures move for a while
                r.step = 1;
                r.wait = Wait::Seconds;
                r.until = time_ + static_cast<double>(config_.timings.shuffleSeconds);
                return false;
            }
            for (const Shuffled& s : shuffled_) {
                SetType(s.target, s.type);
                tiles_[static_cast<size_t>(s.target)].unknown = s.unknown;
            }
            Emit(RulesEventKind::ShuffleApplied);
            FinishHelpItem();
            return true;
    }
    return true;
}

void RulesModel::Advance(double seconds) {
    // Written as a negation so that NaN counts as 0 along with negative times.
    if (!(seconds >= 0)) seconds = 0;
    ++frame_;
    time_ += seconds;
    deltaTime_ = static_cast<float>(seconds);
    // The waiting steps, in the order they started; those started now wait for the next frame.
    const size_t routines = routines_.size();
    bool anyDead = false;
    routinesStepping_ = true;
    for (size_t i = 0; i < routines; ++i) {
        Routine& r = routines_[i];
        if (r.dead || r.lastStepFrame == frame_) continue;
        r.lastStepFrame = frame_;
        if (!Ready(r)) continue;
        if (Resume(r)) {
            // Erasing here would shift the routines not yet visited, so finished ones are removed
            // after the loop.
            r.dead = true;
            anyDead = true;
        }
    }
    routinesStepping_ = false;
    if (anyDead) std::erase_if(routines_, [](const Routine& r) { return r.dead; });
    if (!startedInPass_.empty()) {
        routines_.insert(routines_.end(), startedInPass_.begin(), startedInPass_.end());
        startedInPass_.clear();
    }
    // The timed moves, in the order they started; those started in this frame start their clock
    // with the next.
    const size_t tweens = tweens_.size();
    bool anyEnded = false;
    for (size_t i = 0; i < tweens; ++i) {
        Tween& t = tweens_[i];
        if (!t.alive || t.createdFrame == frame_) continue;
        t.elapsed += static_cast<double>(deltaTime_);
        if (t.elapsed + kTweenEpsilon < static_cast<double>(t.duration)) continue;
        t.alive = false;
        anyEnded = true;
        // Starting a move can reallocate tweens_ and leave `t` dangling, so only the copy is used
        // from here on.
        const Tween done = t;  // the completion may start more moves
        switch (done.kind) {
            case TweenKind::FlyToBar: OnArrived(done.entry); break;
            case TweenKind::FlyBack: {
                Routine r{RoutineKind::FinishUndo};
                r.entries[0] = done.entry;
                StartRoutine(r);
                break;
            }
            case TweenKind::Combo:
                if (comboTween_ == done.id) comboTween_ = 0;
                combo_ = 0;
                Emit(RulesEventKind::ComboChanged, -1, -1, -1, combo_);
                break;
        }
    }
    // A few dead moves may stay in the list, since lookups test `alive`; they are swept out when
    // the list has grown past eight.
    if (anyEnded && tweens_.size() > 8) std::erase_if(tweens_, [](const Tween& t) { return !t.alive; });
}

// ---------------------------------------------------------------- what the frames decide

void RulesModel::OnArrived(int id) {
    Entry& e = entries_[static_cast<size_t>(id)];
    e.picture = Picture::Following;
    // During a help item the bar can be overfull for a moment, so the test waits for
    // FinishHelpItem.
    if (performing_) lossTestPending_ = true;
    else if (BarLost()) LoseGame();
    // The first three entries of its type, in bar order, clear once none of them flies.
    const std::int32_t type = entries_[static_cast<size_t>(id)].type;
    // Flying entries count, so a triple is found when the first of its tiles lands; the others
    // land later and the ClearTriple routine waits for them.
    if (inBarOfType_[static_cast<size_t>(e.typeIndex)] < 3) {
        Emit(RulesEventKind::TileLanded, e.tile, id, static_cast<int>(bar_.size()), 0);
        return;
    }
    // A kind's entries stand together in the bar: the three are the first of its run.
    size_t first = 0;
    while (entries_[static_cast<size_t>(bar_[first])].type != type) ++first;
    Routine r{RoutineKind::ClearTriple};
    for (size_t k = 0; k < 3; ++k) r.entries[k] = bar_[first + k];
    // The triple leaves the bar at once and frees its slots: A B B B C becomes A C while the three
    // are still to be cleared.
    for (size_t j = first + 3; j < bar_.size(); ++j) bar_[j - 3] = bar_[j];
    bar_.resize(bar_.size() - 3);
    size_t w = 0;
    // Cleared entries drop out of the history, so an undo cannot bring back part of a triple.
    for (int h : history_)
        if (h != r.entries[0] && h != r.entries[1] && h != r.entries[2]) history_[w++] = h;
    history_.resize(w);
    inBarOfType_[static_cast<size_t>(e.typeIndex)] -= 3;
    EmitTriple(RulesEventKind::TripleFound, r.entries);
    Emit(RulesEventKind::TileLanded, entries_[static_cast<size_t>(id)].tile, id, static_cast<int>(bar_.size()), 1);
    StartRoutine(r);
}

void RulesModel::OnMatch3Done() {
    // The shorter list sets the number of steps. With three steps, successive triples score
    // entries 0, 1, 2 and then 2 again; with an empty list they score nothing.
    const auto steps = static_cast<std::int32_t>(std::min(config_.comboScores.size(), config_.comboTimes.size()));
    const std::int32_t step = std::clamp(combo_, 0, std::max(steps - 1, 0));
    const std::int32_t gained = steps > 0 ? config_.comboScores[static_cast<size_t>(step)] : 0;
    // A new triple before the bar runs empty stops the old run, so its reset never happens.
    KillTween(comboTween_);
    const float seconds = steps > 0 ? config_.comboTimes[static_cast<size_t>(step)] : 0.f;
    comboTween_ = StartTween(TweenKind::Combo, -1, seconds);
    if (combo_ < steps - 1) {
        ++combo_;
        Emit(RulesEventKind::ComboChanged, -1, -1, -1, combo_);
    }
    score_ = SaturatingAdd(score_, gained);
    Emit(RulesEventKind::ScoreChanged, -1, -1, -1, score_);
    // The flag keeps the last triples from starting the wait more than once when several clear
    // close together.
    if (unpickedCount_ == 0 && !winWaitStarted_) {
        winWaitStarted_ = true;
        StartRoutine(Routine{RoutineKind::WinWait});
    }
}

void RulesModel::CompleteUndo(int id) {
    Entry& e = entries_[static_cast<size_t>(id)];
    e.picture = Picture::Gone;
    ReturnToBoard(e.tile);
    Emit(RulesEventKind::TileReturned, e.tile, id);
    // Comes after the tile is back, so no tap or other help item can start on a half-restored
    // board.
    FinishHelpItem();
}

void RulesModel::StartHint() {
    performing_ = true;
    Emit(RulesEventKind::HelpStarted, -1, -1, -1, 1);
    Routine r{RoutineKind::Hint};
    std::int32_t chosen = -1;
    hintTiles_.clear();
    auto boardOf = [this](std::int32_t type) {
        std::vector<int> out;
        for (int t : unpicked())
            if (tiles_[static_cast<size_t>(t)].type == type) out.push_back(t);
        return out;
    };
    if (!bar_.empty()) {
        // The first bar entry whose type still has enough tiles on the board decides.
        for (int b : bar_) {
            const std::int32_t type = entries_[static_cast<size_t>(b)].type;
            std::vector<int> tiles = boardOf(type);
            // The type must be able to complete its triple: with two entries in the bar one board
            // tile is enough, with one entry it takes two.
            if (static_cast<int>(tiles.size()) >= 3 - CountOfType(type)) {
                chosen = type;
                hintTiles_ = std::move(tiles);
                break;
            }
        }
    } else {
        for (int index : hintOrder_) {
            const std::int32_t type = typeIdOfIndex_[static_cast<size_t>(index)];
            std::vector<int> tiles = boardOf(type);
            if (tiles.size() >= 3) {
                chosen = type;
                hintTiles_ = std::move(tiles);
                break;
            }
        }
    }
    // Untyped tiles are never hinted; no choice: only the wait after the picks.
    r.hintLeft = chosen >= 0 ? 3 - CountOfType(chosen) : 0;
    StartRoutine(r);
}

void RulesModel::FinishHelpItem() {
    performing_ = false;
    Emit(RulesEventKind::HelpFinished);
    // The loss test of arrivals that came while the item ran, once nothing flies any more.
    if (!lossTestPending_ || AnyTileMoving()) return;
    // Cleared before the test, because LoseGame sets it again when play is paused; clearing
    // afterwards would forget the loss.
    lossTestPending_ = false;
    if (BarLost()) LoseGame();
}

void RulesModel::WinGame() {
    if (won_) return;
    won_ = true;
    playing_ = false;
    Emit(RulesEventKind::Won);
}

void RulesModel::LoseGame() {
    // The first result stands: a level already won or lost is not lost again.
    if (lost_ || won_) return;
    if (!playing_) {
        // Paused: the loss test runs again on resume, so the bar is never left full and idle.
        lossTestPending_ = true;
        return;
    }
    playing_ = false;
    lost_ = true;
    Emit(RulesEventKind::Lost);
}

}  // namespace kestrune
