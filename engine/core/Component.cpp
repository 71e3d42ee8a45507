/*
 * Component operations that go through the current engine: routines are started with the component
 * as their owner, so they can be stopped together, and a delayed call is one such routine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Engine& Component::engine() const { return Engine::Current(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is stored before the engine is told; with no current engine, only the flag
    // changes.
    if (Engine* e = Engine::CurrentOrNull()) e->OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    // A component without a node reads as inactive.
    return enabled_ && node_ && node_->activeInHierarchy() && !life.destroyPending;
}

RoutineId Component::StartRoutine(Routine routine) { return engine().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { engine().StopRoutine(id); }
void Component::StopAllRoutines() { engine().StopRoutinesOf(this); }

namespace {
// Parameters live in the coroutine frame; nothing is captured.
Routine DelayedCall(double seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    action();
}
}  // namespace

// Passing the returned id to StopRoutine during the wait cancels the action.
RoutineId Component::Invoke(float seconds, std::function<void()> action) {
    return StartRoutine(DelayedCall(seconds, std::move(action)));
}

}  // namespace engine
