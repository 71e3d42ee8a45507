// A weak reference to a scene object seen through one of the small interfaces gameplay declares
// for the layers above it (the win, lose and pause screens, the tutorial, the extra-cell popup).
// It reads empty once the object is gone, like engine::Handle, but hands out the interface.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kestrune {

template <typename Interface>
class HookRef {
public:
    HookRef() = default;
    // A component that does not implement the interface leaves the reference empty.
    void Set(engine::Component* component) {
        iface_ = dynamic_cast<Interface*>(component);
        target_ = iface_ ? component : nullptr;
    }
    void Reset() {
        target_.Reset();
        iface_ = nullptr;
    }
    [[nodiscard]] Interface* get() const { return target_ ? iface_ : nullptr; }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Handle<engine::Component> target_;
    Interface* iface_ = nullptr;
};

}  // namespace kestrune
