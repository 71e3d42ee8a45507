// A chapter's menu background (see ChapterMenuBackGroundController.h).
#include "ui/ChapterMenuBackGroundController.h"

#include "engine/core/Log.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/TweenManager.h"

namespace kestrune {
namespace {

// Slides two decor pieces between their resting heights and points farther out. Awake() records
// the resting heights that both Show() and Hide() measure from, so it has to run before either of
// them moves a piece. Each of the two stops the running slides first, so a change of direction
// starts from wherever the pieces are.
void Stop(engine::Node* n) {
    if (!n) return;
    if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillTweensOf(n);
}

}  // namespace

void ChapterMenuBackGroundController::Awake() {
    if (engine::Node* n = topDecor.get()) topDefaultYPosition = n->anchoredPosition.y;
    if (engine::Node* n = bottomDecor.get()) bottomDefaultYPosition = n->anchoredPosition.y;
}

void ChapterMenuBackGroundController::Show() {
    engine::Log::Info("{} show", node()->name());
    engine::Node* top = topDecor.get();
    engine::Node* bottom = bottomDecor.get();
    Stop(top);
    Stop(bottom);
    // Activated before the slides start, so the pieces are seen coming in.
    node()->SetActive(true);
    if (top) engine::NodeTween::MoveAnchored(top, {top->anchoredPosition.x, topDefaultYPosition}, kSlideSeconds);
    if (bottom)
        engine::NodeTween::MoveAnchored(bottom, {bottom->anchoredPosition.x, bottomDefaultYPosition}, kSlideSeconds);
}

void ChapterMenuBackGroundController::Hide() {
    engine::Log::Info("{} hide", node()->name());
    engine::Node* top = topDecor.get();
    engine::Node* bottom = bottomDecor.get();
    Stop(top);
    Stop(bottom);
    // Only the height changes: a top piece resting at 300 goes to 700, a bottom one resting at
    // -300 to -700.
    if (top)
        engine::NodeTween::MoveAnchored(top, {top->anchoredPosition.x, topDefaultYPosition + kSlideDistance},
                                        kSlideSeconds);
    // The end of the bottom slide is what deactivates the node; with no bottom piece nothing
    // would, so it happens here.
    if (!bottom) {
        node()->SetActive(false);
        return;
    }
    engine::NodeTween::MoveAnchored(bottom, {bottom->anchoredPosition.x, bottomDefaultYPosition - kSlideDistance},
                                    kSlideSeconds)
        .OnComplete({this, &ChapterMenuBackGroundController::Deactivate});
}

void ChapterMenuBackGroundController::Deactivate() { node()->SetActive(false); }

}  // namespace kestrune
