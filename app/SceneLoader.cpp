// The scene change behind the fade (see SceneLoader.h).
#include "app/SceneLoader.h"

#include <memory>
#include <utility>

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/Scene.h"
#include "gameplay/ComfortSettings.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<SceneLoader>;

namespace {

void ClearScreensBackKeyStack() {
    if (auto* keys = PressBackKeyController::instance()) keys->ClearAllCallback();
}

}  // namespace

SceneLoader* SceneLoader::Instance() { return Singleton::Instance(); }

bool SceneLoader::isLoading() {
    const SceneLoader* loader = Instance();
    return loader && loader->node()->activeSelf();
}

void SceneLoader::Awake() { (void)Singleton::Claim(this, /*hideObject=*/true); }

void SceneLoader::LoadLevel(const std::string& name, bool showLoader) {
    engine::Engine& e = engine::Engine::Current();
    if (!e.HasScene(name)) {
        engine::Log::Error("Cannot load scene '{}': no such scene", name);
        return;
    }
    if (!showLoader) {
        (void)e.LoadScene(name);
        return;
    }
    SceneLoader* loader = Instance();
    if (!loader) {
        // Without the overlay there is nothing to fade; the change itself must still happen.
        engine::Log::Warning("SceneLoader not found; loading '{}' without the fade", name);
        ClearScreensBackKeyStack();
        (void)e.LoadScene(name);
        return;
    }
    if (loader->node()->activeSelf()) {
        // A scene that starts during the fade may already ask for the next one (the menu sends a
        // new player on to the tutorial): it follows once this change is done; the latest wins.
        loader->nextScene_ = name;
        return;
    }
    loader->node()->SetActive(true);
    loader->StartRoutine(loader->LoadRoutine(name));
}

float SceneLoader::FadeSeconds() { return ComfortSettings::MotionSeconds(kFadeSeconds); }

void SceneLoader::Fade(const char* trigger) {
    if (engine::Animator* a = anim.get()) {
        // The overlay's clips are kFadeSeconds long: under reduced motion they run quicker.
        a->speed = kFadeSeconds / FadeSeconds();
        a->SetTrigger(trigger);
    }
}

engine::Routine SceneLoader::LoadRoutine(std::string name) {
    for (;;) {
        ClearScreensBackKeyStack();
        node()->SetActive(true);
        co_await engine::NextFrame();

        Fade(kFadeIn);
        co_await engine::WaitSecondsRealtime(FadeSeconds());

        // The player's progress so far is stored before the old scene goes, so a run killed later
        // (not every platform pauses the app first) loses at most the current level.
        if (DataManager::IsLoaded()) (void)DataManager::Save();
        std::shared_ptr<engine::SceneLoadOperation> load = engine().LoadSceneAsync(name);
        // A plain loop rather than WaitUntil with a capturing lambda: g++ 12 destroys a lambda's
        // captures twice when the lambda is a temporary of the co_await expression.
        while (!load->isDone) co_await engine::NextFrame();
        co_await engine::NextFrame();

        Fade(kFadeOut);
        co_await engine::WaitSecondsRealtime(FadeSeconds());
        co_await engine::NextFrame();

        // A failing listener must not leave the overlay up: it would swallow every touch from then on.
        try {
            if (OnSceneLoaded) OnSceneLoaded();
        } catch (const std::exception& e) {
            engine::Log::Error("OnSceneLoaded failed after loading '{}': {}", name, e.what());
        }
        if (nextScene_.empty()) break;
        name = std::exchange(nextScene_, std::string());
    }
    node()->SetActive(false);
}

}  // namespace kestrune
