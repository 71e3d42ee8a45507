// Behaviour attached to a node. The hooks are called by the engine's one driver, never by a base
// class: Awake (created), OnEnable/OnDisable, Start (before the first Update), Update (every
// frame), OnDestroy (at the end of the frame in which Destroy was asked for).
//
// A component owns its routines and delayed calls: they stop when it is disabled, when its node
// leaves the active tree, and when it is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    [[nodiscard]] Node* node() const { return node_; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an active node.
    [[nodiscard]] bool isActiveAndEnabled() const;

    template <typename T>
    [[nodiscard]] T* GetComponent() const {
        return node_->GetComponent<T>();
    }

    // Starts a routine owned by this component. Like any owned wait it stops with the owner.
    // The routine runs up to its first wait at once.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls `action` after `seconds` of game time, unless this component stops first.
    RoutineId Invoke(float seconds, std::function<void()> action);

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called when the application goes to the background (true) or comes back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The player asks to close the application (the window manager's close): false holds the
    // quit back; the component then asks the player itself and calls RequestQuit on a yes.
    [[nodiscard]] virtual bool OnApplicationWantsToQuit() { return true; }
    virtual void OnApplicationQuit() {}

    // Engine-internal state, driven by Engine only.
    struct LifeState {
        bool awoken = false;
        bool started = false;
        bool startQueued = false;
        int startSlot = -1;          // index in the engine's waiting start queue
        bool enabledCalled = false;  // OnEnable ran and OnDisable has not
        bool destroyPending = false;
        int updateSlot = -1;
        bool wantsUpdate = true;
        int routineCount = 0;
    } life;
    Node* node_ = nullptr;

protected:
    [[nodiscard]] Engine& engine() const;

private:
    bool enabled_ = true;
};

}  // namespace engine
