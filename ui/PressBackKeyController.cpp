// The screens' back-key stack and its loop (see PressBackKeyController.h).
#include "ui/PressBackKeyController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/ui/Input.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<PressBackKeyController>;

PressBackKeyController* PressBackKeyController::instance() { return Singleton::Peek(); }

void PressBackKeyController::Awake() { (void)Singleton::Claim(this); }

void PressBackKeyController::Start() {
    // A copy that is about to destroy itself must not run a second loop for the same key.
    if (Singleton::Peek() != this) return;
    StartRoutine(BackKeyLoop());
}

void PressBackKeyController::RegisterNewCallback(engine::Action callback, engine::Component* owner) {
    onKeyBackClicked_.Push(std::move(callback), owner);
}

void PressBackKeyController::RemoveCurrentCallback(const engine::Action& callBack) {
    (void)onKeyBackClicked_.Remove(callBack);
}

void PressBackKeyController::ClearAllCallback() { onKeyBackClicked_.Clear(); }

bool PressBackKeyController::HandleBackKey() {
    const bool stackEmpty = onKeyBackClicked_.DropStale() == 0;
    if (stackEmpty && openPauseScreen.IsCallable()) {
        // During play with nothing open the back key pauses the game; no lock-out follows.
        try {
            openPauseScreen();
        } catch (const std::exception& e) {
            engine::Log::Error("Opening the pause screen failed: {}", e.what());
        }
        return false;
    }
    if (!enableCheckBackKey) return false;
    if (isBusyOverlayShowing && isBusyOverlayShowing()) return false;
    if (stackEmpty && openQuitDialog.IsCallable()) {
        canPressButtonEscape = false;
        openQuitDialog();
        return true;
    }
    if (stackEmpty) return false;
    canPressButtonEscape = false;
    const engine::Scene* scene = engine().activeScene();
    (void)onKeyBackClicked_.CallTop(scene ? scene->name() : std::string());
    return true;
}

engine::Routine PressBackKeyController::BackKeyLoop() {
    for (;;) {
        if (canPressButtonEscape && engine::Input::GetKeyUp(engine::Key::Escape) && HandleBackKey()) {
            co_await engine::WaitSecondsRealtime(kLockOutSeconds);
            canPressButtonEscape = true;
        }
        co_await engine::NextFrame();
    }
}

}  // namespace kestrune
