/*
 * Holds the value side of one pooled tween. ReadStart captures where the tween begins, then Apply
 * blends from there towards the end for an eased progress and passes the result to the track's
 * setter. Apply uses the start values, text lengths and curve that ReadStart stored, so ReadStart
 * has to run first. Both switch on the variant's index, so the case numbers must follow the order
 * of types in TweenTrack; sequences and empty tracks do nothing here.
 */
#include "engine/tween/TweenSlot.h"

#include <limits>

#include "engine/tween/TextReveal.h"

namespace engine {
namespace {

// Exact at both ends: e = 0 gives `a`, e = 1 gives `b`, bit for bit.
float Mix(float a, float b, float e) { return a * (1 - e) + b * e; }
Vec2 Mix(Vec2 a, Vec2 b, float e) { return {Mix(a.x, b.x, e), Mix(a.y, b.y, e)}; }
Color Mix(Color a, Color b, float e) {
    return {Mix(a.r, b.r, e), Mix(a.g, b.g, e), Mix(a.b, b.b, e), Mix(a.a, b.a, e)};
}

template <typename T>
void ReadValue(ValueTrack<T>& t) {
    if (!t.hasFrom && t.get) t.from = t.get();
}

template <typename T>
void ApplyValue(ValueTrack<T>& t, float e) {
    if (t.set) t.set(Mix(t.from, t.to, e));
}

}  // namespace

// A delay of 0.5, a duration of 2 and 3 loops give 6.5; the delay counts once, not per round.
double TweenSlot::TotalDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(delay) + static_cast<double>(duration) * loops;
}

void TweenSlot::ReadStart() {
    switch (track.index()) {
        case 1: ReadValue(*std::get_if<1>(&track)); break;
        case 2: ReadValue(*std::get_if<2>(&track)); break;
        case 3: ReadValue(*std::get_if<3>(&track)); break;
        case 4: {
            auto& t = *std::get_if<TextTrack>(&track);
            if (!t.hasFrom && t.get) t.from = t.get();
            t.fromLength = TextReveal::VisibleLength(t.from, t.richText);
            t.toLength = TextReveal::VisibleLength(t.to, t.richText);
            t.text.reserve(t.from.size() + t.to.size());
            break;
        }
        case 5: {
            auto& t = *std::get_if<PathTrack>(&track);
            // Without a getter the path starts at its first waypoint, or at the zero vector when
            // it has none.
            Vec2 start = t.get ? t.get() : (t.waypoints.empty() ? Vec2{} : t.waypoints.front());
            t.curve.Build(start, t.waypoints, t.type, t.resolution);
            break;
        }
        default: break;
    }
}

void TweenSlot::Apply(float e) {
    switch (track.index()) {
        case 1: ApplyValue(*std::get_if<1>(&track), e); break;
        case 2: ApplyValue(*std::get_if<2>(&track), e); break;
        case 3: ApplyValue(*std::get_if<3>(&track), e); break;
        case 4: {
            auto& t = *std::get_if<TextTrack>(&track);
            TextReveal::Counts c = TextReveal::CountsAt(t.fromLength, t.toLength, e);
            // Progress often moves by less than a character between frames, so unchanged counts
            // skip both composing and the setter.
            if (c.shown == t.lastShown && c.oldEnd == t.lastOldEnd) return;
            t.lastShown = c.shown;
            t.lastOldEnd = c.oldEnd;
            TextReveal::Compose(t.text, t.from, t.to, c, t.richText);
            if (t.set) t.set(t.text);
            break;
        }
        case 5: {
            auto& t = *std::get_if<PathTrack>(&track);
            if (t.set) t.set(t.curve.Evaluate(e));
            break;
        }
        default: break;
    }
}

// Dropping the track and callbacks also frees whatever their closures captured. Generation, timing
// and flags keep their old values until they are set again.
void TweenSlot::Release() {
    track = std::monostate{};
    onComplete = nullptr;
    onUpdate = nullptr;
    target.Reset();
    state = State::Free;
}

}  // namespace engine
