// Base of everything that can be destroyed and referred to weakly: nodes and components.
// A Handle<T> reads empty once its object is gone; the anchor it shares is made on first use,
// so objects nobody refers to pay nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
struct Anchor {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Shared with every handle to this object; cleared when the object dies.
    const std::shared_ptr<detail::Anchor>& anchor() const;

    // Nodes and components (and their anchors) live in SmallBlocks: play makes and destroys them
    // by the dozen, which from malloc was most of a moving frame's allocations.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes) noexcept;

private:
    mutable std::shared_ptr<detail::Anchor> anchor_;
};

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {  // NOLINT: implicit on purpose, a handle stands for the pointer
        if (object) anchor_ = static_cast<const Object*>(object)->anchor();
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.get()) {}

    [[nodiscard]] T* get() const {
        return anchor_ && anchor_->object ? static_cast<T*>(static_cast<Object*>(anchor_->object)) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] bool IsSet() const { return anchor_ != nullptr; }  // was ever given an object
    void Reset() { anchor_.reset(); }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace engine
