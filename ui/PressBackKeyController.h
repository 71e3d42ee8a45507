// The back-key stack of the screens: turns the back key (Escape; the Android back key) into a
// call of the top-most registered callback, and during play, with nothing registered, opens the
// pause screen. After a handled key the next one is ignored for 0.2 s of real time, so the
// lock-out also runs out while the game clock is stopped.
//
// One persistent object (the persistent singleton rule). Popups register their close operation
// when shown and remove it when hidden (PopupBaseController); the menu and gameplay scenes, and
// every scene change, empty the stack.
//
// Two hooks come from the layers above, as scene data would set them:
//  - openPauseScreen: bound (object, operation) to the gameplay scene's game controller or its
//    pause screen. It reads as gone once that scene is, which is how "the gameplay scene is
//    loaded" is told;
//  - openQuitDialog: bound by the menu, which asks "Quit?" when the back key finds nothing
//    open there (a desktop player expects it; it reads as gone with the menu);
//  - isBusyOverlayShowing: whether the busy overlay (the application's LoadingCanvas) shows.
#pragma once

#include <functional>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "ui/BackKeyStack.h"

namespace kestrune {

class PressBackKeyController : public engine::Component {
public:
    static constexpr float kLockOutSeconds = 0.2f;

    // When false, registered callbacks are not run by the back key (the pause case still is).
    bool enableCheckBackKey = true;
    // False during the lock-out after a handled back key.
    bool canPressButtonEscape = true;
    engine::Action openPauseScreen;
    engine::Action openQuitDialog;
    std::function<bool()> isBusyOverlayShowing;

    // The registered object, or null.
    [[nodiscard]] static PressBackKeyController* instance();

    // Appends `callback`; with an owner, the entry is skipped and dropped once the owner is
    // destroyed or hidden.
    void RegisterNewCallback(engine::Action callback, engine::Component* owner = nullptr);
    // Removes the first entry equal to `callBack` (same object and operation); none: no change.
    void RemoveCurrentCallback(const engine::Action& callBack);
    void ClearAllCallback();
    [[nodiscard]] const BackKeyStack& onKeyBackClicked() const { return onKeyBackClicked_; }

    void Awake() override;
    void Start() override;

private:
    engine::Routine BackKeyLoop();
    // One handled back key; returns whether the lock-out follows.
    bool HandleBackKey();

    BackKeyStack onKeyBackClicked_;
};

}  // namespace kestrune
