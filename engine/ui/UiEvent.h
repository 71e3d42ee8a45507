// A list of listeners a control calls when something happens to it (a button's onClick, a
// slider's onValueChanged). Listeners are engine::Callbacks, so a listener bound to
// (object, member) can be removed by passing an equal callback, and one whose object died is
// skipped. Invoke walks a copy: a listener may add or remove listeners (or destroy the control)
// while the event is being dispatched. A listener that throws is logged and the others still run.
#pragma once

#include <exception>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Log.h"

namespace engine {

template <typename... Args>
class UiEvent {
public:
    using Listener = Callback<void(Args...)>;

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    // Removes the first listener equal to `listener`; does nothing when there is none.
    void RemoveListener(const Listener& listener) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (*it == listener) {
                listeners_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        std::vector<Listener> running = listeners_;
        for (const Listener& l : running) {
            try {
                l(args...);
            } catch (const std::exception& e) {
                Log::Error("UI event listener failed: {}", e.what());
            } catch (...) {
                Log::Error("UI event listener failed with an unknown error");
            }
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
