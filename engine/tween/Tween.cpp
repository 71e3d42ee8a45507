/*
 * Turns calls on the small Tween handle into work on the slot behind it, which TweenManager owns
 * and steps. The static makers refuse an empty setter, pack getter, setter and end value into a
 * track and pass it to TweenManager::Create, which returns the handle. The setters, queries, Pause
 * and Play look the slot up afresh through SlotOf and change or read its fields, so a stale handle
 * simply finds nothing. From and Kill go on into the manager, because they may run the caller's
 * setter or callbacks at once.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Goes through TweenManager::Of, which installs a manager in the engine on first use. `what` only
// names the calling function in the log; a null result makes the makers return an empty handle.
TweenManager* ManagerForNew(const char* what) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        Log::Error("{}: no engine is running; no tween is made", what);
        return nullptr;
    }
    return &TweenManager::Of(*e);
}

// Uses Find, which never creates a manager: without one there can be no live slot. Fetch the
// pointer anew for each call and do not store it, since the slot is reused for another tween after
// this one ends.
TweenSlot* SlotOf(const Tween& t) {
    TweenManager* m = TweenManager::Find();
    return m ? m->Resolve(t) : nullptr;
}

// Shared by the three To overloads, so T picks the track type that From must later match. The
// start value is left unset here; it comes from From or is read when the tween starts.
template <typename T>
Tween MakeValue(const char* what, Object* target, std::function<T()> get, std::function<void(T)> set, T end,
                float duration) {
    if (!set) {
        Log::Error("{}: no setter given; no tween is made", what);
        return {};
    }
    TweenManager* m = ManagerForNew(what);
    if (!m) return {};
    ValueTrack<T> track;
    track.get = std::move(get);
    track.set = std::move(set);
    track.to = end;
    return m->Create(target, std::move(track), duration);
}

// T must be the exact track type in the slot: From(float) on a Vec2 tween finds no
// ValueTrack<float>, logs an error and leaves the tween as it was.
template <typename T, typename V>
void SetFrom(const Tween& tween, V value) {
    TweenSlot* s = SlotOf(tween);
    if (!s) return;
    auto* track = std::get_if<T>(&s->track);
    if (!track) {
        Log::Error("Tween::From: the value does not fit this tween; ignored");
        return;
    }
    track->from = std::move(value);
    // Marks `from` as given by the caller. It has to be stored before ApplyFrom, which reads the
    // value back out of the track to set it on the target.
    track->hasFrom = true;
    TweenManager::Find()->ApplyFrom(tween);
}

}  // namespace

// ---------------------------------------------------------------- making

Tween Tween::To(Object* target, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeValue<float>("Tween::To", target, std::move(get), std::move(set), end, duration);
}

Tween Tween::To(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
    return MakeValue<Vec2>("Tween::To", target, std::move(get), std::move(set), end, duration);
}

Tween Tween::To(Object* target, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return MakeValue<Color>("Tween::To", target, std::move(get), std::move(set), end, duration);
}

Tween Tween::Text(Object* target, std::function<std::string()> get, std::function<void(const std::string&)> set,
                  std::string end, float duration, bool richText) {
    if (!set) {
        Log::Error("Tween::Text: no setter given; no tween is made");
        return {};
    }
    TweenManager* m = ManagerForNew("Tween::Text");
    if (!m) return {};
    TextTrack track;
    track.get = std::move(get);
    track.set = std::move(set);
    track.to = std::move(end);
    track.richText = richText;
    return m->Create(target, std::move(track), duration);
}

Tween Tween::Path(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, std::vector<Vec2> waypoints,
                  float duration, PathType type, int resolution) {
    if (!set) {
        Log::Error("Tween::Path: no setter given; no tween is made");
        return {};
    }
    TweenManager* m = ManagerForNew("Tween::Path");
    if (!m) return {};
    // Corrected before the track is filled, because both the stored resolution and the curve's
    // reserved room depend on it.
    if (resolution < 1) {
        Log::Warning("Tween::Path: resolution {} is too small; using 1", resolution);
        resolution = 1;
    }
    PathTrack track;
    track.get = std::move(get);
    track.set = std::move(set);
    track.waypoints = std::move(waypoints);
    track.type = type;
    track.resolution = resolution;
    // Room for the start point too, so building the path when the tween starts allocates nothing.
    track.curve.Reserve(track.waypoints.size() + 1, type, resolution);
    return m->Create(target, std::move(track), duration);
}

// ---------------------------------------------------------------- settings

Tween& Tween::SetEase(Ease ease) {
    if (TweenSlot* s = SlotOf(*this)) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenSlot* s = SlotOf(*this)) {
        // Written as a negated comparison so that NaN is caught along with negatives: -0.5, NaN
        // and infinity all end up as 0.
        if (!(seconds >= 0) || std::isinf(seconds)) {
            Log::Warning("Tween::SetDelay: {} is not a delay; using 0", seconds);
            seconds = 0;
        }
        s->delay = seconds;
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenSlot* s = SlotOf(*this)) {
        // An endless child would leave the sequence without a finite length. Nest makes the
        // matching check for tweens that were set to loop before being added.
        if (count < 0 && s->parent != TweenSlot::kNoParent) {
            Log::Error("Tween::SetLoops: a tween inside a sequence cannot loop forever; ignored");
            return *this;
        }
        if (s->IsSequence()) {
            Log::Error("Tween::SetLoops: sequences do not loop; ignored");
            return *this;
        }
        // Stored loops are either -1 or at least 1, which StepTo relies on: -5 becomes -1, 0
        // becomes 1 and 3 stays 3.
        s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        s->loopType = type;
    }
    return *this;
}

// The clock is read only when Update steps a top-level tween. A nested tween gets its time from
// its sequence, so there the sequence's clock counts.
Tween& Tween::SetUpdate(UpdateTime clock) {
    if (TweenSlot* s = SlotOf(*this)) s->clock = clock;
    return *this;
}

Tween& Tween::OnComplete(Action action) {
    if (TweenSlot* s = SlotOf(*this)) s->onComplete = std::move(action);
    return *this;
}

Tween& Tween::OnUpdate(Action action) {
    if (TweenSlot* s = SlotOf(*this)) s->onUpdate = std::move(action);
    return *this;
}

Tween& Tween::From(float value) {
    SetFrom<ValueTrack<float>>(*this, value);
    return *this;
}

Tween& Tween::From(Vec2 value) {
    SetFrom<ValueTrack<Vec2>>(*this, value);
    return *this;
}

Tween& Tween::From(Color value) {
    SetFrom<ValueTrack<Color>>(*this, value);
    return *this;
}

Tween& Tween::From(std::string value) {
    SetFrom<TextTrack>(*this, std::move(value));
    return *this;
}

// ---------------------------------------------------------------- control and queries

void Tween::Kill(bool complete) const {
    if (TweenManager* m = TweenManager::Find()) m->Kill(*this, complete);
}

// Update skips a paused top-level tween before adding the frame's time, so its elapsed time, delay
// included, stands still and Play carries on from the same point.
void Tween::Pause() const {
    if (TweenSlot* s = SlotOf(*this)) s->paused = true;
}

void Tween::Play() const {
    if (TweenSlot* s = SlotOf(*this)) s->paused = false;
}

bool Tween::IsActive() const { return SlotOf(*this) != nullptr; }

bool Tween::IsRunning() const {
    const TweenSlot* s = SlotOf(*this);
    return s && !s->paused;
}

bool Tween::IsPaused() const {
    const TweenSlot* s = SlotOf(*this);
    return s && s->paused;
}

// The slot sums time as a double and is narrowed only here. For a nested tween the value is the
// sequence's position less the tween's start on the timeline.
float Tween::Elapsed() const {
    const TweenSlot* s = SlotOf(*this);
    return s ? static_cast<float>(s->elapsed) : 0.f;
}

float Tween::Duration() const {
    const TweenSlot* s = SlotOf(*this);
    return s ? s->duration : 0.f;
}

}  // namespace engine
