/*
 * Drives a tree of nodes and their components through waking, starting, updating and destruction,
 * frame by frame. RunFrame fixes the order: it starts queued components, updates them, steps
 * routines, and then frees what was destroyed and changes scenes. Work that could free or move
 * something in use is listed or marked first, and depth counters for build scopes, hooks and
 * routine steps tell when it can be carried out. Components keep slot numbers into the update and
 * start lists, so a removal leaves a null hole instead of shifting its neighbours. Exceptions from
 * component hooks, routines and frame hooks are logged and go no further.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Check.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
// Set early in the constructor and cleared last in the destructor, so hooks that run while the
// engine is torn down can still reach it.
Engine* gCurrent = nullptr;

void PrepareRoot(Node* root, Vec2 size) {
    root->sizeDelta = size;
    root->RefreshActive(true);
}
}  // namespace

Engine::Engine() {
    Check(!gCurrent, "an engine is already running: there is one engine at a time");
    gCurrent = this;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    // Nodes are told their scene here because IsPersistent compares a node's scene pointer with
    // this one.
    persistent_->root()->SetSceneRecursive(persistent_.get());
    PrepareRoot(persistent_->root(), canvasSize_);
    // Reserve so that ordinary frames do not grow these lists.
    updateList_.reserve(1024);
    routines_.reserve(256);
}

Engine::~Engine() {
    // Run the destroy hooks of everything still alive, scene first, then the persistent objects.
    if (activeScene_) DestroyNodeNow(activeScene_->root());
    activeScene_.reset();
    DestroyNodeNow(persistent_->root());
    // Stopping a routine only marks its entry, and entries are otherwise freed during RunFrame.
    // The coroutine frames still held here, including those stopped by the two destroy calls
    // above, must be released by hand.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    persistent_.reset();
    gCurrent = nullptr;
}

Engine& Engine::Current() {
    Check(gCurrent != nullptr, "Engine::Current() was called with no engine running");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() { return gCurrent; }

// Both live roots are resized at once. A scene loaded later gets the size from canvasSize_ when
// ReplaceScene prepares its root.
void Engine::SetCanvasSize(Vec2 size) {
    canvasSize_ = size;
    persistent_->root()->sizeDelta = size;
    if (activeScene_) activeScene_->root()->sizeDelta = size;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool Engine::HasScene(const std::string& name) const { return builders_.count(name) > 0; }

// The names come out sorted, since they are read from a std::map keyed by name, not in the order
// of registration.
std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> names;
    for (auto& [n, b] : builders_) names.push_back(n);
    return names;
}

bool Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '{}' is not registered", name);
        return false;
    }
    // Replacing the scene now could free the very component whose code is calling. Inside a frame
    // the name is noted instead, and RunPendingSceneChange acts on it once inFrame_ is cleared.
    if (inFrame_) {
        pendingSceneName_ = name;
        pendingSceneImmediate_ = true;
        pendingLoad_.reset();
        return true;
    }
    ReplaceScene(name);
    return true;
}

// The request is stored even outside a frame, so this never builds a scene before returning. The
// frame number kept in the operation delays the change: asked for during frame 10, it is passed
// over at the end of frame 10 (10 >= 10) and carried out at the end of frame 11.
std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    op->requestedFrame = time_.frameCount;
    if (!HasScene(name)) {
        Log::Error("Scene '{}' is not registered", name);
        op->isDone = true;  // nothing will come; never leave a waiter hanging
        return op;
    }
    pendingSceneName_ = name;
    pendingSceneImmediate_ = false;
    pendingLoad_ = op;
    return op;
}

// The name must be registered, as at() throws otherwise; both ways in have checked it with
// HasScene. The old scene is gone completely before the new one exists, so the two never overlap.
void Engine::ReplaceScene(const std::string& name) {
    if (activeScene_) DestroyNodeNow(activeScene_->root());
    activeScene_.reset();
    auto scene = std::make_unique<Scene>(name);
    scene->root()->SetSceneRecursive(scene.get());
    PrepareRoot(scene->root(), canvasSize_);
    // The scene becomes active before its builder runs, so a search through FindObjectOfType
    // during the build or while components wake looks in the new scene.
    activeScene_ = std::move(scene);
    // Closes at the end of this function, after the builder has returned, and wakes what was built
    // then.
    BuildScope scope(*this);
    builders_.at(name)(*activeScene_);
}

void Engine::RunPendingSceneChange() {
    if (pendingSceneName_.empty()) return;
    // A background load finishes in a frame after the one that asked for it.
    if (!pendingSceneImmediate_ && pendingLoad_ && pendingLoad_->requestedFrame >= time_.frameCount) return;
    std::string name = std::move(pendingSceneName_);
    // A moved-from string has no promised content, so it is cleared explicitly. Both slots are
    // emptied before ReplaceScene so that a LoadSceneAsync made by a waking component is kept for
    // a later frame instead of being wiped here.
    pendingSceneName_.clear();
    auto op = std::move(pendingLoad_);
    ReplaceScene(name);
    // Set after ReplaceScene returns, so whoever waits on the operation finds the new scene built.
    if (op) op->isDone = true;
}

void Engine::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    // Climbs until the parent is a root. In a chain root > A > B > C, passing C moves A, and B and
    // C go with it. A node already under the persistent root is left where it is.
    Node* top = node;
    while (top->parent() && top->parent()->parent()) top = top->parent();
    if (!top->parent()) return;  // a scene root itself cannot move
    if (top->parent() == persistent_->root()) return;
    top->SetParent(persistent_->root());
}

bool Engine::IsPersistent(const Node* node) const { return node && node->scene() == persistent_.get(); }

// ---------------------------------------------------------------- objects

Engine::BuildScope::BuildScope(Engine& e) : engine_(e) { ++engine_.buildDepth_; }

// Only the outermost scope wakes anything. With two open scopes the inner one lowers the depth
// from 2 to 1 and returns, leaving its components on the list for the outer one.
Engine::BuildScope::~BuildScope() {
    if (engine_.buildDepth_ > 1) {
        --engine_.buildDepth_;
        return;
    }
    {
        // Wake in creation order. Waking may build more (Instantiate in Awake): those join the list.
        HookGuard guard(engine_);
        // The depth must reach zero before the loop: ActivateComponent puts an unwoken component
        // back on the list while a build is open, so nothing would ever wake.
        --engine_.buildDepth_;
        // The size is read again on every turn because a scope opened inside an Awake both adds to
        // this list and clears it when it closes. The handles give null for components freed in
        // the meantime.
        for (size_t i = 0; i < engine_.pendingWake_.size(); ++i) {
            Component* c = engine_.pendingWake_[i].get();
            if (c && c->node()->activeInHierarchy() && !c->life.destroyPending) engine_.ActivateComponent(c);
        }
        engine_.pendingWake_.clear();
    }
}

// The scope closes as the function returns, so with no outer scope open the components on active
// nodes have woken before the caller gets the node. A template without a build function gives an
// empty node.
Node* Engine::Instantiate(const NodeTemplate& tmpl, Node* parent) {
    Check(parent != nullptr, "Instantiate needs a parent node");
    BuildScope scope(*this);
    Node* n = parent->AddChild(tmpl.name.empty() ? "Instance" : tmpl.name);
    if (tmpl.build) tmpl.build(*n);
    return n;
}

// Freeing is allowed when no frame, build scope or hook is in progress. Each of those may hold raw
// pointers to nodes or components further up the call stack.
bool Engine::CanDestroyNow() const { return !inFrame_ && buildDepth_ == 0 && hookDepth_ == 0; }

Engine::HookGuard::HookGuard(Engine& e) : engine_(e) { ++engine_.hookDepth_; }

Engine::HookGuard::~HookGuard() {
    // Destruction asked for inside a hook outside a frame happens once the outermost hook is done,
    // never under the feet of the component that asked.
    if (--engine_.hookDepth_ == 0 && engine_.CanDestroyNow()) engine_.RunDestroys();
}

// Null and repeated requests do nothing; the pending flag keeps a node from being queued twice.
// Roots are refused because their Scene owns them.
void Engine::Destroy(Node* node) {
    if (!node || node->destroyPending) return;
    if (!node->parent()) {
        Log::Error("Destroy: '{}' is a scene root and cannot be destroyed", node->name());
        return;
    }
    node->destroyPending = true;
    destroyNodes_.push_back(node);
    if (CanDestroyNow()) RunDestroys();
}

void Engine::Destroy(Component* c) {
    if (!c || c->life.destroyPending) return;
    c->life.destroyPending = true;
    destroyComponents_.push_back(c);
    if (CanDestroyNow()) RunDestroys();
}

// Visits a node's own components first, then each child's subtree in order, so parents come before
// their descendants.
void Engine::ForEachComponent(Node* node, const std::function<void(Component*)>& f) {
    for (size_t i = 0; i < node->components().size(); ++i) f(node->components()[i].get());
    for (size_t i = 0; i < node->children().size(); ++i) ForEachComponent(node->GetChild(static_cast<int>(i)), f);
}

// Clears the raw pointers that the update list, the start queue and the routines hold to a
// component. It must run before the component is freed, or a later pass would follow a dangling
// pointer.
void Engine::ForgetComponent(Component* c) {
    if (c->life.updateSlot >= 0) {
        // Nulled, not erased: RunUpdates may be walking the list by index, and erasing would make
        // the slots of all later components wrong.
        updateList_[static_cast<size_t>(c->life.updateSlot)] = nullptr;
        c->life.updateSlot = -1;
        --updateCount_;
        updateHoles_ = true;
    }
    if (c->life.startQueued) {
        // Only the waiting queue can hold it: nothing is freed while Start hooks run (destruction
        // inside a frame waits for its end), so the running list never sees a dead component.
        assert(!runningStarts_ && "a component was freed while Start hooks ran");
        if (c->life.startSlot >= 0) startQueue_[static_cast<size_t>(c->life.startSlot)] = nullptr;
        c->life.startSlot = -1;
        c->life.startQueued = false;
    }
    StopRoutinesOf(c);
}

// The order matters: OnDisable, then OnDestroy, then the engine's lists, and removal from the node
// last, because the steps before it still use the component and its node.
void Engine::DestroyComponentNow(Component* c) {
    HookGuard guard(*this);
    DeactivateComponent(c);
    // A component that never had Awake gets no OnDestroy either, so the two hooks stay paired.
    if (c->life.awoken) {
        try {
            c->OnDestroy();
        } catch (const std::exception& e) {
            Log::Error("OnDestroy of a component on '{}' failed: {}", c->node()->name(), e.what());
        } catch (...) {
            Log::Error("OnDestroy of a component on '{}' failed with an unknown exception", c->node()->name());
        }
    }
    ForgetComponent(c);
    c->node()->RemoveComponentNow(c);
}

void Engine::DestroyNodeNow(Node* node) {
    HookGuard guard(*this);
    node->destroyPending = true;
    // Disable everything in the subtree first, then tell each component it is going. The list is
    // this call's stretch of one kept list (a destroy inside OnDestroy adds its own after it), so
    // destroying a tile's nodes allocates nothing: hence indices, not references.
    const size_t first = destroying_.size();
    ForEachComponent(node, [&](Component* c) { destroying_.push_back(c); });
    // Fixes where this call's stretch ends. If the outer call holds entries 0 to 4, a nested one
    // starts at 5 and shrinks the list back to 5 when done, leaving the outer entries in place.
    const size_t end = destroying_.size();
    // The whole subtree gets OnDisable before any OnDestroy runs, so an OnDestroy does not meet
    // siblings that are still enabled from before.
    for (size_t i = first; i < end; ++i) DeactivateComponent(destroying_[i]);
    for (size_t i = first; i < end; ++i) {
        Component* c = destroying_[i];
        c->life.destroyPending = true;
        if (c->life.awoken) {
            try {
                c->OnDestroy();
            } catch (const std::exception& e) {
                Log::Error("OnDestroy of a component on '{}' failed: {}", c->node()->name(), e.what());
            } catch (...) {
                Log::Error("OnDestroy of a component on '{}' failed with an unknown exception", c->node()->name());
            }
        }
        ForgetComponent(c);
    }
    destroying_.resize(first);
    // DetachChild hands over ownership, and the reset frees the node with its subtree. By now no
    // engine list points at the collected components.
    if (node->parent()) {
        std::unique_ptr<Node> owned = node->parent()->DetachChild(node);
        owned.reset();
    } else {
        // A scene root: its children go, the root stays with its scene.
        while (node->childCount() > 0) {
            std::unique_ptr<Node> owned = node->DetachChild(node->GetChild(node->childCount() - 1));
            owned.reset();
        }
    }
}

void Engine::RunDestroys() {
    // The guards inside DestroyNodeNow and DestroyComponentNow call back into this function as
    // they close, so outside a frame this check is what stops the recursion.
    if (runningDestroys_) return;  // the running pass below picks up what is asked meanwhile
    runningDestroys_ = true;
    // Destroy hooks may ask for more destruction; keep going until the lists are empty. Handles
    // skip what already went with a node destroyed earlier in the same pass.
    // The lists being worked on trade places with the ones that collect (both keep their room).
    while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
        runningComponents_.swap(destroyComponents_);
        for (auto& h : runningComponents_)
            if (Component* c = h.get()) DestroyComponentNow(c);
        runningComponents_.clear();
        runningNodes_.swap(destroyNodes_);
        for (auto& h : runningNodes_)
            if (Node* n = h.get()) DestroyNodeNow(n);
        runningNodes_.clear();
    }
    runningDestroys_ = false;
}

// ---------------------------------------------------------------- lifecycle

void Engine::OnComponentAttached(Component* c) {
    // Components on inactive nodes are listed as well; whether the node is active is looked at
    // when the scope closes. With no build open, Awake and OnEnable run before this returns.
    if (buildDepth_ > 0) {
        pendingWake_.emplace_back(c);
        return;
    }
    if (c->node()->activeInHierarchy()) ActivateComponent(c);
}

// Can be called repeatedly: awoken and enabledCalled keep each hook from running twice. A
// component that has already woken is not held back by an open build scope.
void Engine::ActivateComponent(Component* c) {
    if (c->life.destroyPending) return;
    HookGuard guard(*this);
    if (buildDepth_ > 0 && !c->life.awoken) {
        // Still being built: the build scope wakes it when it closes.
        if (std::find_if(pendingWake_.begin(), pendingWake_.end(), [&](auto& h) { return h.get() == c; }) ==
            pendingWake_.end())
            pendingWake_.emplace_back(c);
        return;
    }
    if (!c->life.awoken) {
        // Set before the call, so an activation from within Awake, or an Awake that throws, does
        // not lead to a second one.
        c->life.awoken = true;
        try {
            c->Awake();
        } catch (const std::exception& e) {
            Log::Error("Awake of a component on '{}' failed: {}", c->node()->name(), e.what());
        } catch (...) {
            Log::Error("Awake of a component on '{}' failed with an unknown exception", c->node()->name());
        }
    }
    // Everything is checked again because Awake may have disabled the component, switched off its
    // node, asked for its destruction, or already caused it to be enabled.
    if (c->enabled() && c->node()->activeInHierarchy() && !c->life.enabledCalled && !c->life.destroyPending)
        EnableComponent(c);
}

// All bookkeeping is finished before OnEnable runs. If OnEnable disables its own component,
// DeactivateComponent then finds enabledCalled set and a valid slot to undo.
void Engine::EnableComponent(Component* c) {
    c->life.enabledCalled = true;
    if (c->life.wantsUpdate && c->life.updateSlot < 0) {
        // The slot is the index the next push_back fills: with 12 entries the component gets slot
        // 12. Re-enabling therefore moves a component to the end of the update order.
        c->life.updateSlot = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
        ++updateCount_;
    }
    // Start happens once in a component's life. One disabled before its Start stays in the queue,
    // and startQueued keeps a quick re-enable from adding it a second time.
    if (!c->life.started && !c->life.startQueued) {
        c->life.startQueued = true;
        c->life.startSlot = static_cast<int>(startQueue_.size());
        startQueue_.push_back(c);
    }
    try {
        c->OnEnable();
    } catch (const std::exception& e) {
        Log::Error("OnEnable of a component on '{}' failed: {}", c->node()->name(), e.what());
    } catch (...) {
        Log::Error("OnEnable of a component on '{}' failed with an unknown exception", c->node()->name());
    }
}

void Engine::DeactivateComponent(Component* c) {
    // Without a matching OnEnable there is nothing to undo. The flag is cleared before OnDisable
    // is called, so a nested call cannot send OnDisable twice.
    if (!c->life.enabledCalled) return;
    HookGuard guard(*this);
    c->life.enabledCalled = false;
    if (c->life.updateSlot >= 0) {
        updateList_[static_cast<size_t>(c->life.updateSlot)] = nullptr;
        c->life.updateSlot = -1;
        --updateCount_;
        updateHoles_ = true;
    }
    StopRoutinesOf(c);
    try {
        c->OnDisable();
    } catch (const std::exception& e) {
        Log::Error("OnDisable of a component on '{}' failed: {}", c->node()->name(), e.what());
    } catch (...) {
        Log::Error("OnDisable of a component on '{}' failed with an unknown exception", c->node()->name());
    }
}

// Reacts to the component's own flag. Switching it on while the node is inactive calls nothing
// yet; ActivateComponent does the enabling when the node becomes active.
void Engine::OnComponentEnabledChanged(Component* c) {
    if (!c->life.awoken) return;  // its first activation will look at the flag
    HookGuard guard(*this);
    if (c->enabled()) {
        if (c->node()->activeInHierarchy() && !c->life.enabledCalled) EnableComponent(c);
    } else {
        DeactivateComponent(c);
    }
}

// Works in batches: a Start that enables other components fills startQueue_ again, and the outer
// loop starts those in the same frame, before any Update.
void Engine::RunStarts() {
    runningStarts_ = true;
    while (!startQueue_.empty()) {
        startRunning_.swap(startQueue_);
        // The slots were indexes into startQueue_, which the swap has just emptied. Left as they
        // were, they could later null another component's entry.
        for (Component* c : startRunning_)
            if (c) c->life.startSlot = -1;
        for (size_t i = 0; i < startRunning_.size(); ++i) {
            Component* c = startRunning_[i];
            if (!c) continue;
            // Cleared before the skip below, so a component that is inactive now can be queued
            // again the next time it is enabled.
            c->life.startQueued = false;
            if (c->life.started || !c->isActiveAndEnabled()) continue;
            c->life.started = true;
            try {
                c->Start();
            } catch (const std::exception& e) {
                Log::Error("Start of a component on '{}' failed: {}", c->node()->name(), e.what());
            } catch (...) {
                Log::Error("Start of a component on '{}' failed with an unknown exception", c->node()->name());
            }
        }
        // Must be empty before the next swap, which turns this list into the queue; otherwise the
        // finished batch would come round again.
        startRunning_.clear();
    }
    runningStarts_ = false;
}

void Engine::RunUpdates() {
    // Components enabled during this loop are appended; they have not started, so they wait for
    // the next frame. Removed ones leave holes, compacted below.
    const size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c || !c->life.started) continue;
        try {
            c->Update();
        } catch (const std::exception& e) {
            Log::Error("Update of a component on '{}' failed: {}", c->node()->name(), e.what());
        } catch (...) {
            Log::Error("Update of a component on '{}' failed with an unknown exception", c->node()->name());
        }
    }
    // Closes the holes while keeping the order and gives each survivor its new slot. For example
    // [A, null, B, C, null] becomes [A, B, C] with slots 0, 1 and 2. It waits until the loop above
    // is done because it moves entries.
    if (updateHoles_) {
        size_t w = 0;
        for (size_t r = 0; r < updateList_.size(); ++r) {
            if (Component* c = updateList_[r]) {
                c->life.updateSlot = static_cast<int>(w);
                updateList_[w++] = c;
            }
        }
        updateList_.resize(w);
        updateHoles_ = false;
    }
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    // Zero stands for no routine; real ids count up from 1.
    if (!routine.Valid()) return 0;
    if (!owner || !owner->isActiveAndEnabled()) {
        Log::Warning("A routine was started on an inactive component{}{}; it does not run", owner ? " of " : "",
                     owner ? owner->node()->name() : "");
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    // The entry takes over the coroutine handle, which CompactRoutines or the destructor later
    // destroys.
    routines_.push_back({id, owner, routine.Release(), time_.frameCount, false});
    // Counted before the first step, because a routine that finishes in that step lowers the count
    // again.
    ++owner->life.routineCount;
    // The first step is taken right here, before the caller receives the id.
    StepRoutine(routines_.size() - 1);
    return id;
}

void Engine::StepRoutine(size_t index) {
    // While this is above zero CompactRoutines does nothing, so neither the running coroutine's
    // frame nor the index used below can go away.
    ++steppingDepth_;
    // Handle and owner are copied out because the step may start another routine and reallocate
    // the vector.
    Routine::Handle h = routines_[index].handle;
    Component* owner = routines_[index].owner;
    bool finished = Routine::Step(h, time_.time, time_.realtime);
    --steppingDepth_;
    // The vector may have grown while the routine ran; index again.
    RoutineEntry& r = routines_[index];
    r.lastStepFrame = time_.frameCount;
    // An entry marked dead during its own step was already taken off the owner's count. The owner
    // may even have been freed by then, so it is not touched in that case.
    if (finished && !r.dead) {
        if (auto ex = h.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Log::Error("A routine of '{}' failed: {}", owner->node()->name(), e.what());
            } catch (...) {
                Log::Error("A routine of '{}' failed with an unknown exception", owner->node()->name());
            }
        }
        r.dead = true;
        --owner->life.routineCount;
        routineHoles_ = true;
    }
}

// Marks the entry without freeing it, since a routine may stop itself while it runs. An unknown
// id, a finished routine and 0 have no effect.
void Engine::StopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r.id == id && !r.dead) {
            r.dead = true;
            --r.owner->life.routineCount;
            routineHoles_ = true;
            return;
        }
    }
}

void Engine::StopRoutinesOf(Component* owner) {
    // The per-owner count spares the scan of all routines for components that have none running.
    if (owner->life.routineCount <= 0) return;
    for (auto& r : routines_) {
        if (r.owner == owner && !r.dead) {
            r.dead = true;
            routineHoles_ = true;
        }
    }
    owner->life.routineCount = 0;
}

void Engine::RunRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& r = routines_[i];
        // Steps each routine at most once a frame. One started from an Update in frame 7 took its
        // first step there, so it is skipped here and continues in frame 8.
        if (r.dead || r.lastStepFrame == time_.frameCount) continue;
        StepRoutine(i);
    }
    CompactRoutines();
}

void Engine::CompactRoutines() {
    // Moving entries would break the index that StepRoutine holds, so nothing is compacted during
    // a step; routineHoles_ stays set for a later call.
    if (!routineHoles_ || steppingDepth_ > 0) return;
    size_t w = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].dead) {
            // Never destroyed while running: stops only mark, the frame is freed here.
            routines_[i].handle.destroy();
        } else {
            routines_[w++] = routines_[i];
        }
    }
    routines_.resize(w);
    routineHoles_ = false;
}

// Stopped entries waiting to be compacted are left out of the count.
size_t Engine::runningRoutineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.dead; }));
}

// ---------------------------------------------------------------- frame

int Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    int id = nextHookId_++;
    // Never grow the list under a running hook: it would move the function being called.
    (runningHooks_ > 0 ? addedHooks_ : hooks_).push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::RemovePhaseHook(int id) {
    // Hooks may remove hooks while they run: mark now, compact when no hook list is being walked.
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
    std::erase_if(addedHooks_, [&](const Hook& h) { return h.id == id; });
    if (runningHooks_ == 0) std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

// The counter allows for hooks that run another phase: lists are compacted and extended only when
// the outermost run ends. A hook added during a run is therefore first called in a later one.
void Engine::RunHooks(FramePhase phase) {
    ++runningHooks_;
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        try {
            hooks_[i].fn();
        } catch (const std::exception& e) {
            Log::Error("A frame hook failed: {}", e.what());
        } catch (...) {
            Log::Error("A frame hook failed with an unknown exception");
        }
    }
    if (--runningHooks_ == 0) {
        // Removed hooks go first, then the new ones are appended, so hooks keep the order in which
        // they were added.
        std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
        for (auto& h : addedHooks_) hooks_.push_back(std::move(h));
        addedHooks_.clear();
    }
}

void Engine::RunFrame(double realDeltaSeconds) {
    // A clock that steps backwards counts as no time passed, so neither time nor realtime runs
    // back.
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    time_.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    // With a real delta of 0.016 s and a time scale of 0.5, deltaTime is 0.008 while
    // unscaledDeltaTime stays 0.016.
    time_.deltaTime = static_cast<float>(realDeltaSeconds * time_.timeScale);
    time_.time += realDeltaSeconds * time_.timeScale;
    time_.realtime += realDeltaSeconds;
    // Raised before any work, because routines and background scene loads compare their stored
    // frame with it.
    ++time_.frameCount;

    inFrame_ = true;
    RunHooks(FramePhase::Input);
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunHooks(FramePhase::Tweens);
    mainThread_.Drain();
    RunDestroys();
    // A second pass, for routines stopped since RunRoutines by tween hooks, queued work or the
    // destruction just above.
    CompactRoutines();
    // Cleared before the scene change, so destruction asked for by the hooks of either scene
    // happens once those hooks are done instead of waiting for another frame.
    inFrame_ = false;
    RunPendingSceneChange();
    RunHooks(FramePhase::PreRender);
}

void Engine::SendApplicationPause(bool paused) {
    // Holds back any Destroy asked for by a hook until the loop is over, so it does not free
    // components that are still to come in the list.
    HookGuard guard(*this);
    for (Component* c : FindObjectsOfType<Component>(true)) {
        try {
            c->OnApplicationPause(paused);
        } catch (const std::exception& e) {
            Log::Error("OnApplicationPause on '{}' failed: {}", c->node()->name(), e.what());
        } catch (...) {
            Log::Error("OnApplicationPause on '{}' failed with an unknown exception", c->node()->name());
        }
    }
}

// Components that are not active are not asked, unlike with the pause and quit calls, which reach
// them too.
bool Engine::SendApplicationWantsToQuit() {
    HookGuard guard(*this);
    bool quit = true;
    // Every component at work hears it, also after one has said no: each asks about its own.
    for (Component* c : FindObjectsOfType<Component>(false)) {
        try {
            // The call stands on the left of && so that it is made even when quit is already
            // false. If it throws, the answer so far is kept, so a failing component does not
            // block the quit.
            quit = c->OnApplicationWantsToQuit() && quit;
        } catch (const std::exception& e) {
            Log::Error("OnApplicationWantsToQuit on '{}' failed: {}", c->node()->name(), e.what());
        } catch (...) {
            Log::Error("OnApplicationWantsToQuit on '{}' failed with an unknown exception", c->node()->name());
        }
    }
    return quit;
}

// Only tells the components; nothing is destroyed here. OnDisable and OnDestroy follow when the
// engine itself is destroyed.
void Engine::SendApplicationQuit() {
    HookGuard guard(*this);
    for (Component* c : FindObjectsOfType<Component>(true)) {
        try {
            c->OnApplicationQuit();
        } catch (const std::exception& e) {
            Log::Error("OnApplicationQuit on '{}' failed: {}", c->node()->name(), e.what());
        } catch (...) {
            Log::Error("OnApplicationQuit on '{}' failed with an unknown exception", c->node()->name());
        }
    }
}

}  // namespace engine
