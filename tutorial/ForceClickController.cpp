// The forced-click overlay (see ForceClickController.h).
#include "tutorial/ForceClickController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/UiSystem.h"

namespace kestrune {

void ForceClickController::Start() {
    // The first activation may be a show operation's own: it has set the look already.
    if (shown_) return;
    SetOpacity(0);
    if (engine::Node* e = effect.get()) e->SetActive(false);
}

void ForceClickController::SetOpacity(float a) {
    if (engine::CanvasGroup* g = canvasGroup.get()) g->SetAlpha(a);
}

// Raises shown_ before activating the node, because that activation may be the one that leads to
// Start, which would otherwise blank the look being set up.
void ForceClickController::Activate(bool hide) {
    hideOnClick = hide;
    shown_ = true;
    node()->SetActive(true);
}

// Pads the target on both sides: a 100 by 60 target gives a 132 by 92 rectangle. Without a target
// the rectangle keeps its last size.
void ForceClickController::FitTo(const engine::Node* target) {
    engine::Node* focus = focusedRect.get();
    if (!focus || !target) return;
    const engine::Rect r = target->WorldRect();
    focus->SetSize({r.width + 2 * kFocusPadding, r.height + 2 * kFocusPadding});
}

engine::Routine ForceClickController::ShowFocusOnTransform(engine::Node* rect, bool animated, bool hide) {
    Activate(hide);
    FitTo(rect);
    // The centre of the target, wherever its pivot lies.
    if (rect) UpdateFocusPosition(rect->WorldRect().Center());
    // Started after Activate, since a hidden component's routines stop. The handle, unlike the raw
    // pointer, can be checked again each frame.
    StartRoutine(Follow(engine::Handle<engine::Node>(rect), false, false));
    return FadeInAndWait(animated);
}

engine::Routine ForceClickController::ShowFocusOnRectTransform(engine::Node* rect, bool animated, bool hide,
                                                               bool isOverlayCanvas) {
    Activate(hide);
    FitTo(rect);
    if (engine::Node* focus = focusedRect.get(); focus && rect)
        focus->anchoredPosition = MapToOverlay(*rect, isOverlayCanvas);
    // The dimming pieces are computed from the rectangle's position and size, so this has to come
    // after both are set.
    LayOutDimming();
    StartRoutine(Follow(engine::Handle<engine::Node>(rect), true, isOverlayCanvas));
    return FadeInAndWait(animated);
}

// Keeps the rectangle's current size and starts no Follow of its own, as there is no node to
// track.
engine::Routine ForceClickController::ShowFocusRect(engine::Vec2 position, bool animated, bool hide) {
    Activate(hide);
    UpdateFocusPosition(position);
    return FadeInAndWait(animated);
}

void ForceClickController::UpdateFocusPosition(engine::Vec2 position) {
    if (engine::Node* focus = focusedRect.get()) focus->SetPosition(position);
    LayOutDimming();
}

engine::Vec2 ForceClickController::MapToOverlay(const engine::Node& rect, bool isOverlayCanvas) const {
    const engine::Vec2 size = rect.RectSize();
    const engine::Vec2 scale = rect.localScale;
    const engine::Vec2 overlay = node()->RectSize();
    engine::Vec2 p;
    engine::UiSystem* ui = engine::UiSystem::Current();
    const engine::Camera* camera = ui ? &ui->camera() : nullptr;
    if (isOverlayCanvas || !camera) {
        // A canvas drawn straight over the screen: its points are the overlay's own.
        p = node()->WorldToLocal(rect.position());
    } else {
        const engine::Vec2 screen = camera->DesignToScreen(rect.position());
        const engine::Vec2 viewport = camera->ScreenToViewportPoint(screen);
        // Turns a viewport fraction into a point measured from the overlay's centre: on an overlay
        // 1000 wide, 0.75 becomes 750 - 500 = 250.
        p = {viewport.x * overlay.x - overlay.x * 0.5f, viewport.y * overlay.y - overlay.y * 0.5f};
    }
    // Moves from the target's pivot to its centre. With width 200 and scale 1, a pivot of 0 adds
    // 100, 0.5 adds nothing and 1 subtracts 100.
    p.x += size.x * scale.x * (0.5f - rect.pivot.x);
    p.y += size.y * scale.y * (0.5f - rect.pivot.y);
    return p;
}

void ForceClickController::LayOutDimming() {
    const engine::Node* focus = focusedRect.get();
    if (!focus) return;
    // In the overlay's own space: the focused rectangle and the whole overlay.
    const engine::Vec2 half = node()->RectSize() * 0.5f;
    const engine::Vec2 c = node()->WorldToLocal(focus->position());
    const engine::Vec2 s = focus->RectSize() * 0.5f;
    // The edges are held inside the overlay so that a target partly off it gives no negative
    // sizes. With half.x 500, a centre at 450 and a half width of 100, l is 350 and r is 500,
    // which leaves the right piece no width.
    const float l = std::clamp(c.x - s.x, -half.x, half.x), r = std::clamp(c.x + s.x, -half.x, half.x);
    const float b = std::clamp(c.y - s.y, -half.y, half.y), t = std::clamp(c.y + s.y, -half.y, half.y);
    // Above and below take the full width, while left and right only fill the band from b to t, so
    // the pieces don't overlap at the corners. The order must match dimPieces.
    const engine::Rect pieces[4] = {
        {-half.x, t, 2 * half.x, half.y - t},        // above
        {-half.x, -half.y, 2 * half.x, b + half.y},  // below
        {-half.x, b, l + half.x, t - b},             // left
        {r, b, half.x - r, t - b},                   // right
    };
    for (size_t i = 0; i < dimPieces.size(); ++i) {
        engine::Node* n = dimPieces[i].get();
        if (!n) continue;
        n->sizeDelta = {std::max(pieces[i].width, 0.f), std::max(pieces[i].height, 0.f)};
        n->SetLocalPosition(pieces[i].Center());
    }
}

// Fades by elapsed time, not by frame count: 0.25 s into the 0.5 s fade the opacity is 0.5. It
// then polls until the node is no longer active in the hierarchy, so hiding a parent ends the wait
// just as Hide does.
engine::Routine ForceClickController::FadeInAndWait(bool animated) {
    shown_ = true;
    SetOpacity(0);
    if (engine::Node* e = effect.get()) e->SetActive(true);
    if (!animated) {
        SetOpacity(1);
    } else {
        isAppearing = true;
        const double t0 = engine().time().time;
        for (;;) {
            const double elapsed = engine().time().time - t0;
            if (elapsed >= kFadeSeconds) break;
            SetOpacity(static_cast<float>(elapsed / kFadeSeconds));
            co_await engine::NextFrame();
        }
        isAppearing = false;
        SetOpacity(1);
    }
    while (node()->activeInHierarchy()) co_await engine::NextFrame();
}

// Repeats each frame the placement that the show operation made, with `mapped` choosing between
// the two ways. Only the position follows; the size stays as FitTo left it. When the target is
// gone the rectangle stays where it was.
engine::Routine ForceClickController::Follow(engine::Handle<engine::Node> target, bool mapped, bool isOverlayCanvas) {
    // Ends by itself when the overlay hides: a hidden component's routines stop.
    for (;;) {
        if (engine::Node* t = target.get()) {
            if (mapped) {
                if (engine::Node* focus = focusedRect.get())
                    focus->anchoredPosition = MapToOverlay(*t, isOverlayCanvas);
                LayOutDimming();
            } else {
                UpdateFocusPosition(t->WorldRect().Center());
            }
        }
        co_await engine::NextFrame();
    }
}

void ForceClickController::OnFocusedRectClicked() {
    // Taps during the fade-in are ignored, so the overlay can't be dismissed before it is fully
    // visible.
    if (isAppearing) return;
    // Hiding comes before the callback, so a callback that shows the overlay again is not undone
    // by it.
    if (hideOnClick) Hide();
    onFocusOnRectClicked();
}

void ForceClickController::Hide() {
    // Cleared here because hiding can cut a fade short; a flag left raised would make a later show
    // without animation ignore its taps.
    isAppearing = false;
    if (engine::Node* e = effect.get()) e->SetActive(false);
    node()->SetActive(false);
}

}  // namespace kestrune
