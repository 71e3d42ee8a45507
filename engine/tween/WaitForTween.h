// Awaiting a tween in a routine: `co_await WaitForTween(t);` goes on once the tween is no longer
// active: completed, killed (with or without completing) or dropped because its target died. A
// paused tween keeps the routine waiting. An empty or finished handle does not wait at all.
// The check runs in the routines phase, so a tween that ends in a frame's Tweens phase lets the
// routine go on in the next frame.
#pragma once

#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {

struct WaitForTween {
    explicit WaitForTween(Tween tween) : tween_(tween) {}
    [[nodiscard]] bool await_ready() const { return !tween_.IsActive(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = Routine::Wait::Until;
        h.promise().predicate = [t = tween_] { return !t.IsActive(); };
    }
    void await_resume() const noexcept {}

    Tween tween_;
};

}  // namespace engine
