// Callbacks that compare equal when bound to the same object and member operation, so a
// callback list can remove "the same" callback it was given. A callback bound to an Object
// knows when that object has died and is then never called.
// A callback made from a free function or lambda equals only its own copies.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
inline std::uint64_t NextCallbackId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace detail

template <typename Signature>
class Callback;

template <typename R, typename... Args>
class Callback<R(Args...)> {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}

    // A lambda or function: equal only to its own copies.
    template <typename F>
    requires(std::is_invocable_r_v<R, F, Args...> && !std::is_same_v<std::decay_t<F>, Callback>) Callback(F&& f)
        : fn_(std::forward<F>(f)), id_(detail::NextCallbackId()) {}  // NOLINT

    // Bound to (object, member operation). Objects derived from engine::Object are watched.
    template <typename T, typename M>
    requires std::is_member_function_pointer_v<M> Callback(T* object, M method) : object_(object) {
        static_assert(sizeof(M) <= sizeof(method_));
        std::memcpy(method_.data(), &method, sizeof(M));
        if constexpr (std::is_base_of_v<Object, T>) {
            if (object) anchor_ = static_cast<const Object*>(object)->anchor();
        }
        fn_ = [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); };
    }

    // Calls the target; does nothing (returns R{}) when empty or when its object is gone.
    R operator()(Args... args) const {
        if (!IsCallable()) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        return fn_(std::forward<Args>(args)...);
    }

    [[nodiscard]] bool IsCallable() const { return fn_ && !TargetDestroyed(); }
    [[nodiscard]] bool TargetDestroyed() const { return anchor_ && !anchor_->object; }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    bool operator==(const Callback& o) const {
        if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
        if (object_ || o.object_) return object_ == o.object_ && method_ == o.method_;
        return id_ == o.id_;
    }

private:
    std::function<R(Args...)> fn_;
    const void* object_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::uint64_t id_ = 0;
    std::shared_ptr<detail::Anchor> anchor_;
};

using Action = Callback<void()>;

}  // namespace engine
