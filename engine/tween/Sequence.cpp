/*
 * Builds a timeline by placing tweens, gaps and callbacks at times in seconds. Each adding method
 * first resolves the handle to a live slot, then passes the item to the tween manager or lengthens
 * the slot itself, and returns the same handle so calls chain. When the handle resolves to no
 * sequence, the call adds nothing.
 */
#include "engine/tween/Sequence.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// The manager and the sequence's slot, or nulls for a stale or empty handle.
struct Resolved {
    TweenManager* manager = nullptr;
    TweenSlot* slot = nullptr;
};

Resolved ResolveSequence(const Tween& t) {
    Resolved r;
    r.manager = TweenManager::Find();
    if (r.manager) r.slot = r.manager->Resolve(t);
    // A plain tween's handle resolves as well, so the kind is checked here; Join relies on this
    // when it reads the track without a null test.
    if (r.slot && !r.slot->IsSequence()) r.slot = nullptr;
    return r;
}

double ValidTime(float seconds, const char* what) {
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(seconds >= 0) || std::isinf(seconds)) {
        Log::Warning("Sequence::{}: {} is not a time on the timeline; using 0", what, seconds);
        return 0;
    }
    return seconds;
}

}  // namespace

Sequence Sequence::Create(Object* target) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        Log::Error("Sequence::Create: no engine is running; no sequence is made");
        return {};
    }
    // A new sequence has length 0, so the first Append starts at 0.
    return Sequence(TweenManager::Of(*e).Create(target, SequenceTrack{}, 0));
}

Sequence& Sequence::Append(Tween tween) {
    if (Resolved r = ResolveSequence(*this); r.slot) r.manager->Nest(*this, tween, r.slot->duration);
    return *this;
}

// Starts at the recorded lastStart instead of the sequence's end, which is where Append places its
// tween.
Sequence& Sequence::Join(Tween tween) {
    if (Resolved r = ResolveSequence(*this); r.slot)
        r.manager->Nest(*this, tween, std::get_if<SequenceTrack>(&r.slot->track)->lastStart);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    if (Resolved r = ResolveSequence(*this); r.slot) r.manager->Nest(*this, tween, ValidTime(at, "Insert"));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Resolved r = ResolveSequence(*this); r.slot) {
        // Tested here because the length is written directly, without going through the manager.
        if (r.slot->started) {
            Log::Error("Sequence: nothing can be added once the sequence has started");
            return *this;
        }
        // A gap is only extra length: at 1.2 seconds, an interval of 0.3 makes the next Append
        // start at 1.5.
        r.slot->duration = static_cast<float>(r.slot->duration + ValidTime(seconds, "AppendInterval"));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(Action callback) {
    if (Resolved r = ResolveSequence(*this); r.slot)
        r.manager->AddCallback(*this, std::move(callback), r.slot->duration);
    return *this;
}

Sequence& Sequence::InsertCallback(float at, Action callback) {
    if (Resolved r = ResolveSequence(*this); r.slot)
        r.manager->AddCallback(*this, std::move(callback), ValidTime(at, "InsertCallback"));
    return *this;
}

}  // namespace engine
