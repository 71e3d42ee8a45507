// The engine: scenes, the persistent root, the frame loop and its fixed order, component
// lifecycle, routines, time, structural changes queued to the end of the frame, and a registry
// of the platform services (settings, audio, ...) the backend or the test harness installs.
//
// Frame order (RunFrame), written here once:
//   1. Input hooks (the backend's events; the UI's pointer and key dispatch)
//   2. Start for components enabled since the last frame (repeated until none is left)
//   3. Update of every started, enabled component on an active node (classes that declare
//      no Update are never put on the update list)
//   4. Routines and delayed calls
//   5. Tween hooks
//   6. Main-thread work queue
//   7. End-of-frame destruction
//   8. Scene changes asked for during the frame (background loads requested earlier)
// Rendering is the caller's step after RunFrame.
//
// There is one engine at a time; Engine::Current() reaches it (the game's static Instance
// accessors search its loaded scenes).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// PreRender ends RunFrame. AfterPresent is run by the program's loop once the frame is drawn and
// presented (RunAfterPresent): work that must follow a frame but need not delay it reaching the
// screen, such as handing the player's record to its writer. Settle is run only where a frame
// must be finished to the end before anything looks at its results (the test harness): hooks
// there wait for the work the frame handed to other threads.
enum class FramePhase { Input = 0, Tweens = 1, PreRender = 2, AfterPresent = 3, Settle = 4 };

class Engine {
public:
    // The canvas the screens are designed on (portrait). A landscape window widens the canvas
    // (`canvasSize`): the height stays, so every screen built on this one still fits.
    static constexpr Vec2 kDesignSize{1080, 1920};

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static Engine* CurrentOrNull();

    // ---- scenes ----
    void RegisterScene(const std::string& name, SceneBuilder builder);
    [[nodiscard]] bool HasScene(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> SceneNames() const;
    // Replaces the active scene. Outside a frame it happens now; during a frame, at its end.
    // Returns false (and logs) for an unknown name.
    bool LoadScene(const std::string& name);
    // Replaces the active scene over later frames; the operation reports done.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    [[nodiscard]] Scene* activeScene() const { return activeScene_.get(); }
    [[nodiscard]] Node* persistentRoot() const { return persistent_->root(); }
    // The size of the roots' rectangle in design pixels: kDesignSize, or wider in a landscape
    // window (the camera sets it). Nodes stretched over a root follow it.
    [[nodiscard]] Vec2 canvasSize() const { return canvasSize_; }
    void SetCanvasSize(Vec2 size);
    // Moves the node's top-most ancestor under the persistent root: it survives scene changes.
    void DontDestroyOnLoad(Node* node);
    [[nodiscard]] bool IsPersistent(const Node* node) const;

    template <typename T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        if (activeScene_)
            if (auto* t = activeScene_->root()->GetComponentInChildren<T>(includeInactive)) return t;
        return persistent_->root()->GetComponentInChildren<T>(includeInactive);
    }
    template <typename T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if (activeScene_) activeScene_->root()->GetComponentsInChildren<T>(out, includeInactive);
        persistent_->root()->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    // ---- objects ----
    // Destruction takes effect at the end of the frame; outside a frame, at once, or when the
    // hook or build scope that asked for it has returned.
    void Destroy(Node* node);
    void Destroy(Component* component);
    // Builds a template's subtree under `parent`; components wake once the whole subtree is built.
    Node* Instantiate(const NodeTemplate& tmpl, Node* parent);

    // While a build scope is open, components wake (Awake, OnEnable) only when it closes, so a
    // builder can set their fields first, as scene data would.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

    // ---- time ----
    [[nodiscard]] const Time& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

    // ---- frame ----
    void RunFrame(double realDeltaSeconds);
    // The AfterPresent hooks: the loop calls this after every RunFrame once its drawing is
    // presented (or skipped), before the next frame.
    void RunAfterPresent() { RunHooks(FramePhase::AfterPresent); }
    // The Settle hooks: waits for what the frames handed to other threads (tests).
    void Settle() { RunHooks(FramePhase::Settle); }
    [[nodiscard]] bool inFrame() const { return inFrame_; }
    int AddPhaseHook(FramePhase phase, std::function<void()> hook);
    void RemovePhaseHook(int id);
    MainThreadQueue& mainThread() { return mainThread_; }

    // The application going to the background (true) or back (false), and quitting.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // A close asked for by the player: every component is asked (OnApplicationWantsToQuit);
    // true when none held it back. A quit from outside (a signal, a lost display) is not asked.
    [[nodiscard]] bool SendApplicationWantsToQuit();
    // Asked by the game or a service to end the run; the main loop reads it.
    void RequestQuit() { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    // ---- services ----
    // A handful of services, looked up often (every tween asks for its manager): a short list
    // compared by type identity beats a map ordered by type names.
    template <typename T>
    void SetService(T* service) {
        for (auto& [type, ptr] : services_)
            if (type == typeid(T)) {
                ptr = service;
                return;
            }
        services_.emplace_back(std::type_index(typeid(T)), service);
    }
    template <typename T>
    [[nodiscard]] T* GetService() const {
        for (auto& [type, ptr] : services_)
            if (type == typeid(T)) return static_cast<T*>(ptr);
        return nullptr;
    }

    // ---- statistics ----
    [[nodiscard]] size_t updatingComponentCount() const { return updateCount_; }
    [[nodiscard]] size_t runningRoutineCount() const;

    // ---- driven by Node and Component (engine-internal) ----
    void OnComponentAttached(Component* c);
    void ActivateComponent(Component* c);    // node became active: Awake if needed, OnEnable if enabled
    void DeactivateComponent(Component* c);  // OnDisable if it was enabled, routines stop
    void OnComponentEnabledChanged(Component* c);
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(Component* owner);

private:
    // Counts hook calls in progress; destruction outside a frame waits for the outermost one.
    class HookGuard {
    public:
        explicit HookGuard(Engine& e);
        ~HookGuard();
        HookGuard(const HookGuard&) = delete;
        HookGuard& operator=(const HookGuard&) = delete;

    private:
        Engine& engine_;
    };
    [[nodiscard]] bool CanDestroyNow() const;

    struct RoutineEntry {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        std::int64_t lastStepFrame;
        bool dead;
    };

    void EnableComponent(Component* c);
    void StepRoutine(size_t index);
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void CompactRoutines();
    void RunDestroys();
    void DestroyNodeNow(Node* node);
    void DestroyComponentNow(Component* c);
    void ForgetComponent(Component* c);
    void RunPendingSceneChange();
    void ReplaceScene(const std::string& name);
    void RunHooks(FramePhase phase);
    void ForEachComponent(Node* node, const std::function<void(Component*)>& f);

    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistent_;
    Vec2 canvasSize_ = kDesignSize;
    Time time_;
    bool inFrame_ = false;
    bool quitRequested_ = false;

    int buildDepth_ = 0;
    int hookDepth_ = 0;
    bool runningDestroys_ = false;
    std::vector<Handle<Component>> pendingWake_;

    std::vector<Component*> updateList_;
    size_t updateCount_ = 0;
    bool updateHoles_ = false;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startRunning_;
    bool runningStarts_ = false;

    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;
    bool routineHoles_ = false;
    int steppingDepth_ = 0;

    std::vector<Handle<Node>> destroyNodes_;
    std::vector<Component*> destroying_;      // DestroyNodeNow's components, nested calls after
    std::vector<Handle<Node>> runningNodes_;  // RunDestroys' lists in progress
    std::vector<Handle<Component>> runningComponents_;
    std::vector<Handle<Component>> destroyComponents_;

    std::string pendingSceneName_;
    bool pendingSceneImmediate_ = false;
    std::shared_ptr<SceneLoadOperation> pendingLoad_;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::vector<Hook> addedHooks_;
    int nextHookId_ = 1;
    int runningHooks_ = 0;

    MainThreadQueue mainThread_;
    std::vector<std::pair<std::type_index, void*>> services_;
};

}  // namespace engine
