// Routines: C++20 coroutines owned by a component and resumed once per frame by the engine.
//
//   Routine Blink(Node* n) { for (;;) { n->SetActive(!n->activeSelf()); co_await WaitSeconds(0.5f); } }
//   StartRoutine(Blink(node()));
//
// Waits: NextFrame, WaitSeconds (game time), WaitSecondsRealtime, WaitUntil(pred), and another
// Routine (`co_await Child()` runs the child to its end, then the parent goes on in that frame).
// A routine that throws is logged with its owner's name and ends; the frame loop goes on.
//
// g++ 12: awaiters are built through constructors (never aggregates in the co_await
// expression), and coroutine lambdas must not capture; pass values as parameters.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include "engine/core/Compat.h"

namespace engine {

using RoutineId = std::uint64_t;

class Routine {
public:
    enum class Wait { Start, NextFrame, GameTime, RealTime, Until, Child };

    struct promise_type {
        Wait wait = Wait::Start;
        double until = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }
    [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = Wait::Child;
        parent.promise().child = handle_;
        handle_.promise().wait = Wait::Start;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
    }

    // Drives a routine tree one frame. Returns true when the routine has finished (or thrown;
    // the exception is then left in the promise for the caller to report).
    static bool Step(Handle h, double gameTime, double realTime);

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaiters. Each sets the wait of the routine that awaits it.
struct NextFrame {
    NextFrame() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::NextFrame; }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    explicit WaitSeconds(double seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
    double seconds_;
};

struct WaitSecondsRealtime {
    explicit WaitSecondsRealtime(double seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
    double seconds_;
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = Routine::Wait::Until;
        h.promise().predicate = std::move(predicate_);
    }
    void await_resume() const noexcept {}
    std::function<bool()> predicate_;
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = Routine::Wait::Until;
        h.promise().predicate = [p = std::move(predicate_)] { return !p(); };
    }
    void await_resume() const noexcept {}
    std::function<bool()> predicate_;
};

}  // namespace engine
