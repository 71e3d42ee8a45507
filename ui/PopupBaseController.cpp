// The popup base: show, hide, temporary hide and their animations (see PopupBaseController.h).
#include "ui/PopupBaseController.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/WaitForTween.h"
#include "gameplay/ComfortSettings.h"
#include "ui/BlockInteractionCanvasController.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

// Runs a popup's entrance and exit as routines and tells the caller when each has ended. Show and
// the hide methods first stop the animation under way, then store the caller's callback and start
// Entrance or Exit; Exit ends in HideFinished, which deactivates the node and makes the calls.
// While a routine runs, animation_ holds its id and hiding_ tells which of the two it is.
// StopAnimation undoes a half-run animation: parked panel, tweens, blocker and both stored
// callbacks.
void PopupBaseController::OnCloseClicked() { Hide(); }

void PopupBaseController::OnOpenClicked() { Show(); }

void PopupBaseController::Show(engine::Action onFinished) {
    engine::Platform::Audio().Play(kPopupSound);
    isTemporaryHide_ = false;
    // Showing during an entrance replays it: the earlier caller still hears when it has ended.
    engine::Action earlier = animation_ != 0 && !hiding_ ? std::move(onShowFinished_) : engine::Action{};
    // Showing during an exit cancels that hide: it will never finish, so its callback goes too.
    StopAnimation();
    // StopAnimation has just emptied onShowFinished_, so a replay stores one action that runs
    // both. On a third Show that combined action becomes the earlier one in turn, and no caller is
    // lost.
    if (earlier)
        onShowFinished_ = [earlier = std::move(earlier), later = std::move(onFinished)] {
            earlier();
            later();
        };
    else onShowFinished_ = std::move(onFinished);
    node()->SetActive(true);
    animation_ = StartRoutine(Entrance());
    if (backButtonHandle)
        if (auto* keys = PressBackKeyController::instance()) keys->RegisterNewCallback(BackKeyCallback(), this);
}

void PopupBaseController::Hide(engine::Action onFinished) {
    // Done before the visibility check, so the close operation leaves the back-key stack even when
    // the popup is already inactive.
    if (backButtonHandle)
        if (auto* keys = PressBackKeyController::instance()) keys->RemoveCurrentCallback(BackKeyCallback());
    if (!node()->activeInHierarchy()) {
        // Already hidden: there is nothing to animate and onClosed has had its call.
        onFinished();
        return;
    }
    engine::Platform::Audio().Play(kPopupSound);
    BeginExit(false, std::move(onFinished));
}

void PopupBaseController::HideTemporary(engine::Action onFinished) {
    if (!node()->activeInHierarchy()) {
        onFinished();
        return;
    }
    BeginExit(true, std::move(onFinished));
}

void PopupBaseController::BeginExit(bool temporary, engine::Action onFinished) {
    // Must come first, because it clears hiding_ and the callbacks set below. A second hide during
    // an exit thus restarts it and drops the first callback: PauseController::Dismiss uses this to
    // replace Resumed with Dismissed.
    StopAnimation();
    onHideFinished_ = std::move(onFinished);
    isTemporaryHide_ = temporary;
    hiding_ = true;
    animation_ = StartRoutine(Exit());
}

void PopupBaseController::HideFinished() {
    // Zeroed before the node is deactivated: OnDisable would otherwise see a running animation and
    // stop the very routine that is executing this method.
    animation_ = 0;
    hiding_ = false;
    const bool temporary = isTemporaryHide_;
    engine::Action finished = std::move(onHideFinished_);
    onHideFinished_ = {};
    node()->SetActive(false);
    if (!temporary) {
        // Cleared before the call, so it fires once even if the callback shows and hides again.
        engine::Action closed = std::move(onClosed);
        onClosed = {};
        closed();
    }
    finished();
}

void PopupBaseController::OnDisable() {
    if (animation_ != 0 || panelTween_.IsActive() || backgroundTween_.IsActive()) StopAnimation();
}

void PopupBaseController::StopAnimation() {
    if (animation_ != 0) StopRoutine(animation_);
    animation_ = 0;
    panelTween_.Kill();
    backgroundTween_.Kill();
    panelTween_ = {};
    backgroundTween_ = {};
    // This and LowerBlocker do nothing when nothing is parked or raised, so the method works at
    // whatever point the animation stands.
    Unpark();
    LowerBlocker();
    hiding_ = false;
    onHideFinished_ = {};
    onShowFinished_ = {};
}

void PopupBaseController::Park() {
    engine::Node* panel = panelContent.get();
    if (!panel) return;
    // Only the first call records the position; parking again would otherwise save kParkedPosition
    // as the place to return to.
    if (!parkedFrom_) parkedFrom_ = panel->localPosition();
    panel->SetLocalPosition(kParkedPosition);
}

void PopupBaseController::Unpark() {
    if (!parkedFrom_) return;
    if (engine::Node* panel = panelContent.get()) panel->SetLocalPosition(*parkedFrom_);
    parkedFrom_.reset();
}

void PopupBaseController::RaiseBlocker() {
    if (auto* blocker = BlockInteractionCanvasController::Instance()) blocker->Show();
    blockerRaised_ = true;
}

void PopupBaseController::LowerBlocker() {
    if (!blockerRaised_) return;
    blockerRaised_ = false;
    if (auto* blocker = BlockInteractionCanvasController::Instance()) blocker->Hide();
}

engine::Routine PopupBaseController::Entrance() {
    RaiseBlocker();
    if (engine::Image* backdrop = imgBackground.get()) backdrop->SetAlpha(0);
    if (engine::Node* panel = panelContent.get()) {
        Park();
        panel->localScale.y = kHiddenScaleY;
    }
    co_await engine::NextFrame();

    Unpark();
    // The handles are resolved again after the wait, since the objects may have gone during that
    // frame.
    if (engine::Node* panel = panelContent.get())
        panelTween_ = engine::NodeTween::ScaleY(panel, 1.f, ComfortSettings::MotionSeconds(kEntranceSeconds))
                          .SetEase(engine::Ease::OutQuart);
    if (engine::Image* backdrop = imgBackground.get())
        backgroundTween_ =
            engine::Tween::To(
                backdrop, [backdrop] { return backdrop->alpha(); }, [backdrop](float a) { backdrop->SetAlpha(a); }, 1.f,
                ComfortSettings::MotionSeconds(kEntranceSeconds))
                .SetEase(engine::Ease::OutQuart);
    // Both tweens already run side by side for the same time, so waiting for one after the other
    // takes about 0.22 s, not 0.44 s.
    co_await engine::WaitForTween(panelTween_);
    co_await engine::WaitForTween(backgroundTween_);

    LowerBlocker();
    animation_ = 0;
    // Taken out of the member first, because the callback may itself call Show or Hide, which
    // overwrite or clear it.
    engine::Action finished = std::move(onShowFinished_);
    onShowFinished_ = {};
    finished();
}

engine::Routine PopupBaseController::Exit() {
    RaiseBlocker();
    if (engine::Node* panel = panelContent.get()) {
        // The exit starts from full height even when it cuts an entrance short: a panel at scale
        // 0.5 jumps to 1, then shrinks to 0.01.
        panel->localScale.y = 1;
        panelTween_ = engine::NodeTween::ScaleY(panel, kHiddenScaleY, ComfortSettings::MotionSeconds(kExitSeconds))
                          .SetEase(engine::Ease::InCubic);
    }
    if (engine::Image* backdrop = imgBackground.get()) {
        backdrop->SetAlpha(kExitStartAlpha);
        backgroundTween_ =
            engine::Tween::To(
                backdrop, [backdrop] { return backdrop->alpha(); }, [backdrop](float a) { backdrop->SetAlpha(a); }, 0.f,
                ComfortSettings::MotionSeconds(kExitSeconds))
                .SetEase(engine::Ease::InCubic);
    }
    co_await engine::WaitForTween(panelTween_);
    co_await engine::WaitForTween(backgroundTween_);

    Park();
    co_await engine::NextFrame();

    // Back where it was, so that the next entrance starts from the real position.
    Unpark();
    LowerBlocker();
    HideFinished();
}

}  // namespace kestrune
