// The shared back-key stack (see BackKeyStack.h).
#include "ui/BackKeyStack.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace kestrune {

void BackKeyStack::Push(engine::Action callback, engine::Component* owner) {
    if (!callback) return;
    entries_.push_back({std::move(callback), engine::Handle<engine::Component>(owner), nextSerial_++});
}

bool BackKeyStack::Remove(const engine::Action& callback) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.callback == callback; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool BackKeyStack::Contains(const engine::Action& callback) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.callback == callback; });
}

int BackKeyStack::liveCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !IsStale(e); }));
}

bool BackKeyStack::IsStale(const Entry& e) {
    if (e.callback.TargetDestroyed()) return true;
    if (!e.owner.IsSet()) return false;
    const engine::Component* owner = e.owner.get();
    // Only a destroyed owner makes an entry stale. A hidden one keeps it: a popup hidden for a
    // moment, or shown twice and hidden once, still answers the back key.
    return !owner || owner->life.destroyPending;
}

int BackKeyStack::DropStale() {
    std::erase_if(entries_, [](const Entry& e) { return IsStale(e); });
    return count();
}

BackKeyStack::CallResult BackKeyStack::CallTop(std::string_view context) {
    if (DropStale() == 0) return CallResult::Empty;
    // A copy: the callback may push, remove or clear while it runs.
    const Entry top = entries_.back();
    std::string error;
    try {
        top.callback();
        return CallResult::Called;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    engine::Log::Error("{}: {}", context, error);
    std::erase_if(entries_, [&](const Entry& e) { return e.serial == top.serial; });
    return CallResult::Failed;
}

}  // namespace kestrune
