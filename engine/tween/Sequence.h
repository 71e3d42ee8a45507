// A sequence: tweens and callbacks placed on one timeline, itself a tween (delay, ease,
// OnComplete, Kill, pause and awaiting work on it as on any tween).
//
//   Sequence seq = Sequence::Create(icon);
//   seq.Insert(0.1f, NodeTween::Scale(icon, 1.f, 0.2f).From(Vec2{0, 0}))
//      .Join(NodeTween::Path(icon, points, 1.f).SetEase(Ease::InQuad))
//      .AppendCallback([] { ... });
//
// Append puts a tween at the current end, Join at the start of the last tween added, Insert at
// a given time. A tween given to a sequence is driven by it from then on: set its ease, delay
// and callbacks before adding it (its delay shifts it on the timeline; endless loops are not
// allowed). Nothing can be added once the sequence has started. The sequence's own time runs
// linear unless SetEase says otherwise; sequences do not loop.
// With a target, the sequence is dropped when the target dies and KillTweensOf(target) stops
// it; a nested tween whose own target dies is dropped alone and the sequence goes on.
#pragma once

#include "engine/core/Callback.h"
#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;

    static Sequence Create(Object* target = nullptr);

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(float at, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Action callback);
    Sequence& InsertCallback(float at, Action callback);

private:
    explicit Sequence(Tween t) : Tween(t) {}
};

}  // namespace engine
