/*
 * Runs the tweens of one engine from a pool of reused slots, which handles address by manager
 * serial, slot index and generation. Once a frame Update steps the top-level tweens through
 * GuardedStep and StepTo; a sequence steps its nested tweens from StepSequence, on its own
 * timeline. Getters, setters and callbacks may make or kill tweens at nearly every point, so code
 * that calls them checks afterwards that its tween is still alive. Ending a tween only marks its
 * slot dead; Compact releases and recycles slots outside the walk over the active list.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Slack when comparing times summed from float frame steps: 24 steps of 1/60 s end a 0.4 s tween.
constexpr double kEpsilon = 1e-6;

std::uint32_t NextManagerSerial() {
    // Lets a handle kept from an earlier engine's manager read stale in a later one.
    static std::atomic<std::uint32_t> next{1};
    // Counting starts at 1, so an empty handle, whose manager is 0, does not match the first
    // managers made. Relaxed order is enough because only distinct numbers matter.
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// ---------------------------------------------------------------- installation

TweenManager& TweenManager::Of(Engine& engine) {
    // The first call for an engine creates the manager; later calls find it as a service. Find, in
    // contrast, never creates one.
    if (TweenManager* m = engine.GetService<TweenManager>()) return *m;
    std::shared_ptr<TweenManager> m(new TweenManager(engine));
    engine.SetService<TweenManager>(m.get());
    // The hook owns the manager: the engine destroys its hooks after its scenes, so tweens can
    // still be killed from OnDestroy while the engine shuts down.
    engine.AddPhaseHook(FramePhase::Tweens, [m] { m->Update(); });
    return *m;
}

TweenManager* TweenManager::Find(const Engine& engine) { return engine.GetService<TweenManager>(); }

TweenManager* TweenManager::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? Find(*e) : nullptr;
}

TweenManager::TweenManager(Engine& engine) : engine_(engine), serial_(NextManagerSerial()) { Reserve(256); }

TweenManager::~TweenManager() = default;

// Slots live in separately allocated chunks, so adding a chunk does not move existing slots and a
// TweenSlot reference stays valid while a callback makes tweens. Both dead_ and releasing_ get
// room because Compact swaps them.
void TweenManager::Reserve(size_t count) {
    while (chunks_.size() * kChunkSize < count) chunks_.push_back(std::make_unique<Chunk>());
    active_.reserve(count);
    free_.reserve(count);
    dead_.reserve(count);
    releasing_.reserve(count);
}

// ---------------------------------------------------------------- slots and handles

std::uint32_t TweenManager::AllocateSlot() {
    if (!free_.empty()) {
        std::uint32_t index = free_.back();
        free_.pop_back();
        return index;
    }
    // slotCount_ counts the slots ever handed out, so scans such as KillTweensOf need only go that
    // far.
    if (slotCount_ == chunks_.size() * kChunkSize) chunks_.push_back(std::make_unique<Chunk>());
    return slotCount_++;
}

Tween TweenManager::Create(Object* target, TweenTrack track, float duration) {
    // Written as a negated comparison so that NaN is caught along with negative values.
    if (!(duration >= 0) || std::isinf(duration)) {
        Log::Warning("A tween was given the duration {}; it runs for 0 s", duration);
        duration = 0;
    }
    const std::uint32_t index = AllocateSlot();
    // The generation is left as MarkDead advanced it, so handles to the slot's earlier tween stay
    // stale.
    TweenSlot& s = At(index);
    s.state = TweenSlot::State::Alive;
    s.started = false;
    s.paused = false;
    s.finishing = false;
    s.clock = UpdateTime::Game;
    s.track = std::move(track);
    s.ease = s.IsSequence() ? Ease::Linear : defaultEase_;
    s.loopType = LoopType::Restart;
    s.parent = TweenSlot::kNoParent;
    s.loops = 1;
    s.delay = 0;
    s.duration = duration;
    s.elapsed = 0;
    // Inside a frame the number makes Update skip this frame's step; -1 outside a frame lets the
    // next Update step it.
    s.createdFrame = engine_.inFrame() ? engine_.time().frameCount : -1;
    // Serials grow with each tween made, which lets the kill scans tell older tweens from ones
    // made while they run.
    s.serial = nextSerial_++;
    s.target = Handle<Object>(target);
    active_.push_back(index);
    ++aliveCount_;
    return Tween(serial_, index, s.generation);
}

TweenSlot* TweenManager::Resolve(const Tween& t) {
    // The serial is compared first because an index from another manager would point at an
    // unrelated slot here.
    if (t.manager_ != serial_ || t.index_ >= slotCount_) return nullptr;
    TweenSlot& s = At(t.index_);
    return s.state == TweenSlot::State::Alive && s.generation == t.generation_ ? &s : nullptr;
}

const TweenSlot* TweenManager::Resolve(const Tween& t) const { return const_cast<TweenManager*>(this)->Resolve(t); }

// ---------------------------------------------------------------- the frame

void TweenManager::Update() {
    Compact();
    const Time& time = engine_.time();
    const double gameDt = time.deltaTime;
    const double realDt = time.unscaledDeltaTime;
    // While this is set Compact does nothing, so positions in active_ do not shift during the
    // walk. The walk uses indices, not iterators, because appended tweens may reallocate the list.
    updating_ = true;
    // Tweens made during this pass are appended and wait for the next frame.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        const std::uint32_t index = active_[i];
        TweenSlot& s = At(index);
        if (s.state != TweenSlot::State::Alive || s.parent != TweenSlot::kNoParent || s.paused) continue;
        // Made earlier in this frame: its clock starts now, so it does not take this frame's step.
        if (s.createdFrame == time.frameCount) continue;
        // Steps take the absolute time on the tween's clock, not a delta; StepTo stores it as the
        // new elapsed time.
        GuardedStep(index, s.elapsed + (s.clock == UpdateTime::Game ? gameDt : realDt), false);
    }
    updating_ = false;
    Compact();
}

void TweenManager::Compact() {
    if (updating_ || !needsCompact_) return;
    // Cleared before anything is released, so a tween killed by a destructor below requests
    // another pass.
    needsCompact_ = false;
    // Releasing runs destructors of captured state, which may kill or make tweens: work on a
    // swapped-out list so those land in a fresh one.
    releasing_.swap(dead_);
    for (std::uint32_t index : releasing_) {
        TweenSlot& s = At(index);
        if (auto* seq = std::get_if<SequenceTrack>(&s.track); seq && seq->entries.capacity() > 0) {
            // Clearing destroys the callbacks but keeps the capacity, so a later sequence can take
            // over the storage through EntriesOf. At most 64 lists are kept.
            seq->entries.clear();
            if (spareEntries_.size() < 64) spareEntries_.push_back(std::move(seq->entries));
        }
        s.Release();
    }
    // Nested tweens leave this list as well, since from now on their sequence steps them.
    std::erase_if(active_, [this](std::uint32_t i) {
        const TweenSlot& s = At(i);
        return s.state != TweenSlot::State::Alive || s.parent != TweenSlot::kNoParent;
    });
    // Only now may the slots be reused: no list refers to them any more.
    for (std::uint32_t index : releasing_) free_.push_back(index);
    releasing_.clear();
}

std::uint32_t TweenManager::TopOf(std::uint32_t index) const {
    while (At(index).parent != TweenSlot::kNoParent) index = At(index).parent;
    return index;
}

void TweenManager::GuardedStep(std::uint32_t index, double elapsed, bool toEnd) {
    // The generations are noted before the step because the tweens may end during it. If a nested
    // tween throws, the outermost sequence is dropped with all it contains, not the nested tween
    // alone.
    const std::uint32_t top = TopOf(index);
    const std::uint32_t topGeneration = At(top).generation;
    const std::uint32_t generation = At(index).generation;
    try {
        StepTo(index, elapsed, toEnd);
        return;
    } catch (const std::exception& e) {
        Log::Error("A tween failed and is dropped: {}", e.what());
    } catch (...) {
        Log::Error("A tween failed with an unknown exception and is dropped");
    }
    if (Alive(index, generation)) MarkDead(index);
    if (Alive(top, topGeneration)) MarkDead(top);
}

// Moves a tween to an absolute time on its clock and returns whether it goes on. With toEnd it
// skips any remaining delay and finishes now. The order is fixed: target check, delay, start
// value, new value, OnUpdate, then the end.
bool TweenManager::StepTo(std::uint32_t index, double elapsed, bool toEnd) {
    TweenSlot& s = At(index);
    const std::uint32_t generation = s.generation;
    if (s.TargetGone()) {
        Drop(index);
        return false;
    }
    const double total = s.TotalDuration();
    // An endless tween has no finite total, so its elapsed time stays as it is and only the
    // finished branch below ends it.
    if (toEnd && std::isfinite(total)) elapsed = std::max(elapsed, total);
    s.elapsed = elapsed;
    if (!toEnd && elapsed + kEpsilon < s.delay) return true;
    if (!s.started) {
        s.started = true;
        if (s.IsSequence()) {
            PrepareSequence(s);
        } else {
            // Reading the start value only now lets a tween continue from where an earlier one
            // left the property.
            s.ReadStart();
            if (!Alive(index, generation)) return false;
        }
    }
    const double local = std::max(0.0, elapsed - s.delay);
    if (s.IsSequence()) return StepSequence(index, local, toEnd);

    const double d = s.duration;
    // All rounds count: 3 loops of 0.5 s finish at 1.5 s. A negative loop count finishes only
    // through toEnd.
    const bool finished = toEnd || (s.loops >= 0 && local + kEpsilon >= d * s.loops);
    if (finished) s.finishing = true;
    std::int64_t round = 0;
    // Stays 1 for an endless tween of 0 s, which has no round length to divide by and so shows its
    // end value.
    double fraction = 1;
    if (finished) {
        // The last round decides where a Yoyo tween rests: with 2 loops it is round 1, which is
        // mirrored, so the tween ends on its start value. An endless tween forced to its end
        // counts as round 0 and rests on its end value.
        round = s.loops > 0 ? s.loops - 1 : 0;
    } else if (d > 0) {
        // For example, 1.25 s into rounds of 0.5 s gives 2.5: round 2, half way through.
        const double q = local / d;  // >= 0
        if (s.loops == 1) {
            fraction = std::min(q, 1.0);
        } else {
            round = static_cast<std::int64_t>(q);
            fraction = std::clamp(q - static_cast<double>(round), 0.0, 1.0);
        }
    }
    float t = static_cast<float>(fraction);
    // Mirrored before easing, so the way back retraces the same curve in reverse.
    if (s.loopType == LoopType::Yoyo && round % 2 == 1) t = 1 - t;
    s.Apply(EaseValue(s.ease, t));
    if (!Alive(index, generation)) return false;
    if (s.onUpdate) {
        s.onUpdate();
        if (!Alive(index, generation)) return false;
    }
    if (finished) {
        Finish(index);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- sequences

void TweenManager::PrepareSequence(TweenSlot& s) {
    auto& entries = std::get_if<SequenceTrack>(&s.track)->entries;
    // Stable insertion sort: entries arrive almost in order, and sorting must not allocate.
    for (size_t i = 1; i < entries.size(); ++i) {
        SequenceEntry e = std::move(entries[i]);
        size_t j = i;
        // Strictly greater keeps entries with equal starts in the order they were added; starts 0,
        // 0.5, 0.3 become 0, 0.3, 0.5.
        for (; j > 0 && entries[j - 1].at > e.at; --j) entries[j] = std::move(entries[j - 1]);
        entries[j] = std::move(e);
    }
    // Nested tweens may have been given a delay after they were added.
    double duration = s.duration;
    // The duration is only ever raised: a tween at 0.5 s with a total of 0.6 s stretches a 1 s
    // sequence to 1.1 s.
    for (const SequenceEntry& e : entries)
        if (!e.isCallback && Alive(e.index, e.generation))
            duration = std::max(duration, e.at + At(e.index).TotalDuration());
    s.duration = static_cast<float>(duration);
}

bool TweenManager::StepSequence(std::uint32_t index, double local, bool toEnd) {
    TweenSlot& s = At(index);
    const std::uint32_t generation = s.generation;
    auto& entries = std::get_if<SequenceTrack>(&s.track)->entries;
    const double d = s.duration;
    const bool finished = toEnd || local + kEpsilon >= d;
    if (finished) s.finishing = true;
    double pos = d;
    // The ease bends the sequence's own time: 1 s into a 2 s sequence, InQuad gives 0.25 and so
    // position 0.5 s. A sequence of 0 s is already finished, so the division never meets a zero.
    if (!finished) pos = s.ease == Ease::Linear ? local : EaseValue(s.ease, static_cast<float>(local / d)) * d;
    // Entries are sorted by start, so a tween placed after another on the same property reads its
    // start value once the earlier one has finished. Nothing is added once the sequence runs, so
    // the list is stable while callbacks run.
    for (size_t i = 0; i < entries.size(); ++i) {
        SequenceEntry& e = entries[i];
        if (e.at > pos + kEpsilon) break;
        if (e.isCallback) {
            if (e.fired) continue;
            // Set before the call: a callback that kills its own sequence with completion steps it
            // again from inside, and must not be run a second time.
            e.fired = true;
            e.callback();
        } else {
            // A nested tween that completed, was killed or lost its target is passed over, and the
            // sequence goes on.
            if (!Alive(e.index, e.generation)) continue;
            // A nested tween's clock is the position minus its start, so at 0.7 s one placed at
            // 0.5 s stands at 0.2 s. Its own pause flag and clock choice are not consulted here.
            StepTo(e.index, pos - e.at, finished);
        }
        if (!Alive(index, generation)) return false;
    }
    if (s.onUpdate) {
        s.onUpdate();
        if (!Alive(index, generation)) return false;
    }
    if (finished) {
        Finish(index);
        return false;
    }
    return true;
}

// Returns false, leaving both tweens as they were, when the child cannot be added. On success the
// child keeps its slot and handle but is stepped by the sequence instead of Update.
bool TweenManager::Nest(const Tween& sequence, const Tween& child, double at) {
    TweenSlot* seq = Resolve(sequence);
    if (!seq || !seq->IsSequence()) return false;
    TweenSlot* c = Resolve(child);
    if (!c) {
        Log::Warning("Sequence: the tween to add is not active; nothing is added");
        return false;
    }
    if (seq->started) {
        Log::Error("Sequence: nothing can be added once the sequence has started");
        return false;
    }
    if (c == seq || c->parent != TweenSlot::kNoParent) {
        Log::Error("Sequence: the tween is already part of a sequence");
        return false;
    }
    // The elapsed check also catches a tween still waiting in its delay, which has not started but
    // has already used up time.
    if (c->started || c->elapsed > 0) {
        Log::Error("Sequence: the tween has already started on its own; it is not added");
        return false;
    }
    // Climbs from the sequence through its parents; meeting the child there would close a loop
    // that TopOf and stepping could not leave.
    for (std::uint32_t p = sequence.index_; p != TweenSlot::kNoParent; p = At(p).parent) {
        if (p == child.index_) {
            Log::Error("Sequence: a sequence cannot contain itself");
            return false;
        }
    }
    if (c->loops < 0) {
        Log::Error("Sequence: a tween that loops forever cannot go into a sequence; it runs once");
        c->loops = 1;
    }
    c->parent = sequence.index_;
    auto& track = *std::get_if<SequenceTrack>(&seq->track);
    SequenceEntry e;
    e.at = std::max(0.0, at);
    e.index = child.index_;
    e.generation = child.generation_;
    EntriesOf(*seq).push_back(std::move(e));
    track.lastStart = std::max(0.0, at);
    // The end moves out only if needed: a child of 0.5 s at 0.8 s takes a 1 s sequence to 1.3 s.
    seq->duration = static_cast<float>(std::max<double>(seq->duration, std::max(0.0, at) + c->TotalDuration()));
    needsCompact_ = true;  // its place in the top-level list goes
    return true;
}

std::vector<SequenceEntry>& TweenManager::EntriesOf(TweenSlot& sequence) {
    auto& entries = std::get_if<SequenceTrack>(&sequence.track)->entries;
    if (entries.capacity() == 0 && !spareEntries_.empty()) {
        entries = std::move(spareEntries_.back());
        spareEntries_.pop_back();
    }
    return entries;
}

void TweenManager::AddCallback(const Tween& sequence, Action callback, double at) {
    TweenSlot* seq = Resolve(sequence);
    if (!seq || !seq->IsSequence()) return;
    if (seq->started) {
        Log::Error("Sequence: nothing can be added once the sequence has started");
        return;
    }
    const double when = std::max(0.0, at);
    SequenceEntry e;
    e.at = when;
    e.callback = std::move(callback);
    e.isCallback = true;
    EntriesOf(*seq).push_back(std::move(e));
    // Raises the end to the callback's time at least, so the sequence lasts long enough to reach
    // it. lastStart stays untouched, as it records tweens only.
    seq->duration = static_cast<float>(std::max<double>(seq->duration, when));
}

// ---------------------------------------------------------------- ends

void TweenManager::Finish(std::uint32_t index) {
    TweenSlot& s = At(index);
    // Taken out first: the handle already reads inactive inside the callback, and the callback
    // may kill or make tweens freely.
    Action done = std::move(s.onComplete);
    // A moved-from callable need not be empty, so it is cleared explicitly.
    s.onComplete = nullptr;
    MarkDead(index);
    if (done) done();
}

void TweenManager::Drop(std::uint32_t index) {
    if (!safeMode_) Log::Error("A tween's target was destroyed while the tween ran; the tween is dropped");
    MarkDead(index);
}

// Ends a tween without running its callbacks. The new generation makes its handles stale at once,
// while track and captures stay in place until Compact, because the call may come from inside
// them. Nested tweens die too, at any depth.
void TweenManager::MarkDead(std::uint32_t index) {
    TweenSlot& s = At(index);
    if (s.state != TweenSlot::State::Alive) return;
    s.state = TweenSlot::State::Dead;
    // Generation 0 is skipped on wrap-around because empty handles carry it.
    if (++s.generation == 0) s.generation = 1;
    --aliveCount_;
    dead_.push_back(index);
    needsCompact_ = true;
    if (auto* seq = std::get_if<SequenceTrack>(&s.track))
        for (const SequenceEntry& e : seq->entries)
            if (!e.isCallback && Alive(e.index, e.generation)) MarkDead(e.index);
}

void TweenManager::KillIndex(std::uint32_t index, bool complete) {
    if (complete) {
        // Asked from the tween's own last step (its OnUpdate, or a nested tween of a finishing
        // sequence): that step completes it already; stepping again would never end.
        if (At(index).finishing) return;
        // StepTo raises the current elapsed time to the full length, so end values and OnComplete
        // happen within this call.
        GuardedStep(index, At(index).elapsed, true);
    } else {
        MarkDead(index);
    }
}

void TweenManager::Kill(const Tween& tween, bool complete) {
    if (Resolve(tween)) KillIndex(tween.index_, complete);
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    // Completing a tween may fire a callback that makes a new one on the same target. Tweens with
    // this serial or a later one are spared, so such a chain neither loses its new tween nor keeps
    // the scan going.
    const std::uint64_t before = nextSerial_;
    int count = 0;
    for (std::uint32_t i = 0; i < slotCount_; ++i) {
        const TweenSlot& s = At(i);
        if (s.state != TweenSlot::State::Alive || s.serial >= before || s.target.get() != target) continue;
        KillIndex(i, complete);
        ++count;
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    const std::uint64_t before = nextSerial_;
    int count = 0;
    // Nested tweens go with their sequence.
    for (std::uint32_t i = 0; i < slotCount_; ++i) {
        const TweenSlot& s = At(i);
        if (s.state != TweenSlot::State::Alive || s.serial >= before || s.parent != TweenSlot::kNoParent) continue;
        KillIndex(i, complete);
        ++count;
    }
    return count;
}

int TweenManager::CountOf(const Object* target) const {
    if (!target) return 0;
    int count = 0;
    for (std::uint32_t i = 0; i < slotCount_; ++i) {
        const TweenSlot& s = At(i);
        // Nested, paused and delayed tweens count too.
        if (s.state == TweenSlot::State::Alive && s.target.get() == target) ++count;
    }
    return count;
}

// Writes a fixed start value to the target right away, outside any step, which is why it needs its
// own exception handling. Only the four value tracks have such a value; for the rest nothing
// happens.
void TweenManager::ApplyFrom(const Tween& tween) {
    TweenSlot* s = Resolve(tween);
    if (!s || s->TargetGone()) return;
    const std::uint32_t generation = s->generation;
    try {
        switch (s->track.index()) {
            case 1:
                if (auto& t = *std::get_if<1>(&s->track); t.set) t.set(t.from);
                break;
            case 2:
                if (auto& t = *std::get_if<2>(&s->track); t.set) t.set(t.from);
                break;
            case 3:
                if (auto& t = *std::get_if<3>(&s->track); t.set) t.set(t.from);
                break;
            case 4:
                if (auto& t = *std::get_if<4>(&s->track); t.set) t.set(t.from);
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        Log::Error("A tween failed and is dropped: {}", e.what());
        // The setter may have killed the tween before it threw, hence the generation check.
        if (Alive(tween.index_, generation)) MarkDead(tween.index_);
    } catch (...) {
        Log::Error("A tween failed with an unknown exception and is dropped");
        if (Alive(tween.index_, generation)) MarkDead(tween.index_);
    }
}

}  // namespace engine
