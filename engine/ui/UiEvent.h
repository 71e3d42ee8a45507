// A list of listeners a control calls when something happens to it (a button's onClick, a
// slider's onValueChanged). Listeners are engine::Callbacks, so a listener bound to
// (object, member) can be removed by passing an equal callback, and one whose object died is
// skipped. Invoke walks the list as it was when the event came: a listener may add or remove
// listeners (or destroy the control) while the event is being dispatched. A listener that throws is logged and the others still run.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Log.h"

namespace engine {

template <typename... Args>
class UiEvent {
public:
    using Listener = Callback<void(Args...)>;

    void AddListener(Listener listener) {
        if (!listener) return;
        auto next = Copy();
        next->push_back(std::move(listener));
        listeners_ = std::move(next);
    }
    // Removes the first listener equal to `listener`; does nothing when there is none.
    void RemoveListener(const Listener& listener) {
        if (!listeners_) return;
        for (size_t i = 0; i < listeners_->size(); ++i)
            if ((*listeners_)[i] == listener) {
                auto next = Copy();
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                listeners_ = std::move(next);
                return;
            }
    }
    void RemoveAllListeners() { listeners_.reset(); }
    [[nodiscard]] int listenerCount() const { return listeners_ ? static_cast<int>(listeners_->size()) : 0; }

    void Invoke(Args... args) const {
        if (!listeners_ || listeners_->empty()) return;
        // The list as it is now, kept alive for the walk: a change makes a new list, so a tap
        // (dispatched every time) copies nothing.
        const std::shared_ptr<const std::vector<Listener>> running = listeners_;
        for (const Listener& l : *running) {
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
    [[nodiscard]] std::shared_ptr<std::vector<Listener>> Copy() const {
        return listeners_ ? std::make_shared<std::vector<Listener>>(*listeners_)
                          : std::make_shared<std::vector<Listener>>();
    }

    // Never changed in place (Invoke walks it while listeners add and remove): replaced.
    std::shared_ptr<const std::vector<Listener>> listeners_;
};

}  // namespace engine
