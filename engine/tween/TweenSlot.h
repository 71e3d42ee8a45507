// Internal to the tween library: one pooled tween as the manager stores it. Game code never sees
// a slot; it holds a Tween handle (slot index + generation) that goes stale when the slot dies.
//
// What a tween changes is its track: a float, Vec2 or Color property behind a getter and a
// setter, a text, a path, or a sequence of other tweens and callbacks on a timeline.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/PathCurve.h"
#include "engine/tween/TweenOptions.h"

namespace engine {

template <typename T>
struct ValueTrack {
    std::function<T()> get;
    std::function<void(T)> set;
    T from{};
    T to{};
    bool hasFrom = false;  // From() fixed the start; otherwise it is read when the tween starts
};

struct TextTrack {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
    std::string from, to;
    std::string text;  // the composed text, reused every frame
    bool hasFrom = false;
    bool richText = true;
    int fromLength = 0, toLength = 0;
    int lastShown = -1, lastOldEnd = -1;  // the setter is called only when the shown text changes
};

struct PathTrack {
    std::function<Vec2()> get;
    std::function<void(Vec2)> set;
    std::vector<Vec2> waypoints;
    PathCurve curve;  // built from the start value and the waypoints when the tween starts
    PathType type = PathType::Linear;
    int resolution = 10;
};

struct SequenceEntry {
    double at = 0;            // start on the sequence's timeline, seconds
    std::uint32_t index = 0;  // a nested tween (slot and generation) ...
    std::uint32_t generation = 0;
    Action callback;  // ... or a callback
    bool isCallback = false;
    bool fired = false;
};

struct SequenceTrack {
    std::vector<SequenceEntry> entries;  // sorted by start when the sequence starts
    double lastStart = 0;                // where Join puts the next tween
};

using TweenTrack = std::variant<std::monostate, ValueTrack<float>, ValueTrack<Vec2>, ValueTrack<Color>, TextTrack,
                                PathTrack, SequenceTrack>;

struct TweenSlot {
    enum class State : std::uint8_t { Free, Alive, Dead };
    static constexpr std::uint32_t kNoParent = 0xffffffffu;

    State state = State::Free;
    bool started = false;  // start values read (after the delay)
    bool paused = false;
    bool finishing = false;  // taking its last step: a kill with completing asked now has nothing to add
    UpdateTime clock = UpdateTime::Game;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    std::uint32_t generation = 1;
    std::uint32_t parent = kNoParent;  // the sequence that drives this tween
    int loops = 1;                     // -1: forever
    float delay = 0;
    float duration = 0;              // one round; a sequence's whole timeline
    double elapsed = 0;              // on the tween's own clock, delay included
    std::int64_t createdFrame = -1;  // frame it was made in, when made inside a frame
    std::uint64_t serial = 0;        // creation order, for kills that must skip newer tweens
    // Fields read every frame come first, so a frame touches as few cache lines as it can.
    Handle<Object> target;
    Action onUpdate;
    TweenTrack track;
    Action onComplete;

    [[nodiscard]] bool IsSequence() const { return std::holds_alternative<SequenceTrack>(track); }
    [[nodiscard]] bool TargetGone() const { return target.IsSet() && !target; }
    // Delay plus all rounds; infinite for endless loops.
    [[nodiscard]] double TotalDuration() const;
    // Reads the start values through the getters (not for sequences).
    void ReadStart();
    // Sets the target to eased progress `e` (0 start, 1 end; may overshoot).
    void Apply(float e);
    // Lets go of everything the tween holds and makes the slot free.
    void Release();
};

}  // namespace engine
