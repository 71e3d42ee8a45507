// A stack of back-key callbacks: the last entry is the top, the one the back key (Escape, the
// Android back key) runs. Both the popups' stack (PressBackKeyController) and the application
// controller's own list are one of these, so they share the same contract:
//  - removal takes the first entry equal to the given callback (same object, same operation);
//  - an entry whose object has been destroyed, or whose owner component is destroyed, is stale:
//    it is dropped, never called on a dead object. A hidden owner keeps its entry (a popup hidden
//    for a moment, or shown twice and hidden once, must still answer the back key);
//  - a callback that throws is logged and removed; the failure never leaves the stack.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kestrune {

class BackKeyStack {
public:
    enum class CallResult { Empty, Called, Failed };

    // Appends `callback`. With an owner, the entry also goes stale once the owner is destroyed.
    void Push(engine::Action callback, engine::Component* owner = nullptr);
    // Removes the first entry equal to `callback`; returns false (and changes nothing) if none.
    bool Remove(const engine::Action& callback);
    void Clear() { entries_.clear(); }

    // Entries as pushed, stale ones included.
    [[nodiscard]] int count() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    // Entries that are not stale: what is open and would answer the back key.
    [[nodiscard]] int liveCount() const;
    // Whether an entry equal to `callback` is on the stack.
    [[nodiscard]] bool Contains(const engine::Action& callback) const;

    // Drops every stale entry; returns how many live ones are left.
    int DropStale();
    // Drops stale entries, then calls the top one. A failure is logged as "<context>: <error>"
    // and the entry that failed is removed (the one called, even if the callback changed the
    // stack before it threw).
    CallResult CallTop(std::string_view context);

private:
    struct Entry {
        engine::Action callback;
        engine::Handle<engine::Component> owner;
        std::uint64_t serial = 0;
    };
    [[nodiscard]] static bool IsStale(const Entry& e);

    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace kestrune
