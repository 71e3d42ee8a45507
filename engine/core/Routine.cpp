#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::GameTime;
    h.promise().until = Engine::Current().time().time + seconds_;
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::RealTime;
    h.promise().until = Engine::Current().time().realtime + seconds_;
}

bool Routine::Step(Handle h, double gameTime, double realTime) {
    // Loop: a child that finishes hands control back to its parent within the same frame, and a
    // parent that starts a child runs it to its first wait at once.
    for (;;) {
        auto& p = h.promise();
        if (h.done()) return true;
        switch (p.wait) {
            case Wait::Start:
            case Wait::NextFrame: break;
            case Wait::GameTime:
                if (gameTime + 1e-9 < p.until) return false;
                break;
            case Wait::RealTime:
                if (realTime + 1e-9 < p.until) return false;
                break;
            case Wait::Until:
                if (!p.predicate || !p.predicate()) return false;
                p.predicate = nullptr;
                break;
            case Wait::Child:
                if (!Step(p.child, gameTime, realTime)) return false;
                p.child = {};  // the awaiting frame owns and destroys it
                break;
        }
        p.wait = Wait::NextFrame;
        h.resume();
        if (h.done()) return true;
        // Freshly awaited child: run it now. Any other wait ends this frame's step.
        if (p.wait != Wait::Child) return false;
    }
}

}  // namespace engine
