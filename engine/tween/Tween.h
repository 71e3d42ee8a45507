// A tween: a property of a target object changed over time along an easing curve. Made by the
// static functions below (and by NodeTween for node properties), driven by the engine's
// TweenManager in the Tweens phase of every frame.
//
//   Tween::To(image, [image] { return image->alpha(); }, [image](float a) { image->SetAlpha(a); },
//             1.f, 0.22f).SetEase(Ease::OutQuart).OnComplete(...);
//
// A Tween is a small handle (slot + generation). It reads inactive once the tween has completed,
// been killed, or been dropped because its target died; every call on a stale or empty handle
// does nothing. Handles are cheap to copy and safe to keep in fields.
//
// The target is watched: the getter and setter are only ever called while it lives, so they may
// capture it as a raw pointer. A tween whose target dies is dropped without another setter call
// (silently in safe mode, with an error logged otherwise); it never completes.
//
// Start values are read when the tween starts, after its delay (or, in a sequence, when the
// sequence reaches it), so a tween placed after another on the same property continues from
// where that one ended. From() fixes the start value instead and sets it at once.
//
// A tween made during a frame starts counting on the next frame, so it ends `duration` seconds
// of its clock after the moment it was made, in step with WaitSeconds.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenOptions.h"

namespace engine {

class TweenManager;

class Tween {
public:
    Tween() = default;

    // ---- making tweens (the current engine's manager runs them) ----
    static Tween To(Object* target, std::function<float()> get, std::function<void(float)> set, float end,
                    float duration);
    static Tween To(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
    static Tween To(Object* target, std::function<Color()> get, std::function<void(Color)> set, Color end,
                    float duration);
    // Types `end` over the current text (see TextReveal); with richText, tags are never cut.
    static Tween Text(Object* target, std::function<std::string()> get, std::function<void(const std::string&)> set,
                      std::string end, float duration, bool richText = true);
    // Moves from the value at the start through every waypoint, at constant speed along the path;
    // the ease applies to the distance travelled over the whole length.
    static Tween Path(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                      std::vector<Vec2> waypoints, float duration, PathType type = PathType::Linear,
                      int resolution = 10);

    // ---- settings (call before the tween starts; they return the handle for chaining) ----
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `count` rounds (-1: forever). Not for tweens inside a sequence.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& SetUpdate(UpdateTime clock);
    // Called once when the tween reaches its end, or is killed with completing.
    Tween& OnComplete(Action action);
    // Called after every change of the target.
    Tween& OnUpdate(Action action);
    // Fixed start values, set on the target at once.
    Tween& From(float value);
    Tween& From(Vec2 value);
    Tween& From(Color value);
    Tween& From(std::string value);

    // ---- control ----
    // Stops the tween. With `complete`, it first jumps to its end values and fires OnComplete
    // (a sequence runs every remaining tween and callback to its end).
    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;

    // ---- queries ----
    // Not yet completed, killed or dropped (a paused or delayed tween is active).
    [[nodiscard]] bool IsActive() const;
    // Active and not paused.
    [[nodiscard]] bool IsRunning() const;
    [[nodiscard]] bool IsPaused() const;
    // Seconds on the tween's clock since it was made, delay included; 0 when inactive.
    [[nodiscard]] float Elapsed() const;
    // One round (a sequence: its whole timeline); 0 when inactive.
    [[nodiscard]] float Duration() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    Tween(std::uint32_t manager, std::uint32_t index, std::uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    std::uint32_t manager_ = 0;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
