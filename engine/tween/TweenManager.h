// Runs every tween of one engine, in the engine's Tweens phase (after routines, before the
// main-thread queue). One manager per engine, made on first use: Of(engine). The manager lives in
// its own phase hook, so it lives exactly as long as the engine and needs no owner of its own.
//
// Tweens sit in a pool of stable slots that are reused; a running tween costs no heap allocation
// per frame. Slots of finished tweens are released at the start and end of each pass, never while
// one of their callbacks may still be running.
//
// Safe mode (the application switches it on at start): a tween whose target is gone is dropped
// silently. Off, the same is logged as an error and the tween is still dropped. Either way its
// setter is not called again and an await on it ends. An exception from a getter, setter or
// callback is logged and drops the tween (the whole sequence it belongs to); it never leaves the
// frame loop.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

class Engine;

class TweenManager {
public:
    // The engine's manager, made (and hooked into its Tweens phase) on first use.
    static TweenManager& Of(Engine& engine);
    // The engine's manager, or null when none was made; never makes one.
    [[nodiscard]] static TweenManager* Find(const Engine& engine);
    // The current engine's manager, or null (no engine, or no manager yet).
    [[nodiscard]] static TweenManager* Find();

    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // ---- settings ----
    void SetSafeMode(bool on) { safeMode_ = on; }
    [[nodiscard]] bool safeMode() const { return safeMode_; }
    // The curve new tweens get (sequences start linear).
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    [[nodiscard]] Ease defaultEase() const { return defaultEase_; }
    // Makes room for `count` tweens at once, so a burst of new tweens does not grow the pool.
    void Reserve(size_t count);

    // ---- kills and queries ----
    // Kills the tweens whose target is `target` (inside sequences too), completing them first
    // when asked. Tweens made meanwhile by completion callbacks are left alone. Returns how many.
    int KillTweensOf(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    [[nodiscard]] int CountOf(const Object* target) const;
    [[nodiscard]] int activeCount() const { return aliveCount_; }
    // Slots handed out so far, free ones included: stays at the peak number of tweens alive.
    [[nodiscard]] size_t poolSize() const { return slotCount_; }

    // The frame step; the engine's Tweens phase calls it.
    void Update();

    // ---- used by Tween, Sequence and NodeTween ----
    Tween Create(Object* target, TweenTrack track, float duration);
    // The live slot a handle points to, or null.
    [[nodiscard]] TweenSlot* Resolve(const Tween& tween);
    [[nodiscard]] const TweenSlot* Resolve(const Tween& tween) const;
    void Kill(const Tween& tween, bool complete);
    // Hands `child` to the sequence `sequence` at `at` seconds on its timeline; false (logged)
    // when the child cannot go there.
    bool Nest(const Tween& sequence, const Tween& child, double at);
    void AddCallback(const Tween& sequence, Action callback, double at);
    void ApplyFrom(const Tween& tween);

private:
    explicit TweenManager(Engine& engine);

    static constexpr std::uint32_t kChunkBits = 6;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        TweenSlot slots[kChunkSize];
    };

    [[nodiscard]] TweenSlot& At(std::uint32_t index) {
        return chunks_[index >> kChunkBits]->slots[index & (kChunkSize - 1)];
    }
    [[nodiscard]] const TweenSlot& At(std::uint32_t index) const {
        return chunks_[index >> kChunkBits]->slots[index & (kChunkSize - 1)];
    }
    [[nodiscard]] bool Alive(std::uint32_t index, std::uint32_t generation) const {
        const TweenSlot& s = At(index);
        return s.state == TweenSlot::State::Alive && s.generation == generation;
    }
    std::uint32_t AllocateSlot();

    // Moves the tween to `elapsed` on its own clock (toEnd: to its very end). Returns whether it
    // is still alive afterwards.
    bool StepTo(std::uint32_t index, double elapsed, bool toEnd);
    bool StepSequence(std::uint32_t index, double local, bool toEnd);
    void PrepareSequence(TweenSlot& s);
    void Finish(std::uint32_t index);
    void Drop(std::uint32_t index);
    void MarkDead(std::uint32_t index);
    void KillIndex(std::uint32_t index, bool complete);
    // Runs a step, turning an exception into a logged drop of the top-most tween involved.
    void GuardedStep(std::uint32_t index, double elapsed, bool toEnd);
    [[nodiscard]] std::uint32_t TopOf(std::uint32_t index) const;
    void Compact();

    Engine& engine_;
    std::uint32_t serial_;
    bool safeMode_ = false;
    Ease defaultEase_ = Ease::OutQuad;
    bool updating_ = false;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::uint32_t slotCount_ = 0;        // slots handed out so far (free ones included)
    std::vector<std::uint32_t> free_;    // released slots, reused first
    std::vector<std::uint32_t> active_;  // top-level tweens in creation order (stale entries until compacted)
    std::vector<std::uint32_t> dead_;    // died since the last compaction
    std::vector<std::uint32_t> releasing_;
    // The entry lists of released sequences, emptied, for the next sequences: a bar of pictures
    // that each fly in with a sequence of their own then allocates nothing.
    std::vector<std::vector<SequenceEntry>> spareEntries_;
    std::vector<SequenceEntry>& EntriesOf(TweenSlot& sequence);
    bool needsCompact_ = false;
    int aliveCount_ = 0;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
