/*
 * Tracks hover and press from pointer events and combines them with the interactable flag and the
 * CanvasGroup's answer to choose the graphic's look. State changes end in RefreshLook, which swaps
 * in the pressed sprite or sets a tint.
 */
#include "engine/ui/Selectable.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
    interactable = on;
    if (!on) pressed_ = false;
    RefreshLook();
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(node());
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return FirstOfKind<Graphic>(*node(), UiBehaviour::Kind::Graphic);
}

void Selectable::RefreshLook() { RefreshLook(CanvasGroup::AllowsInteraction(node())); }

void Selectable::RefreshLook(bool groupsAllow) {
    Graphic* g = graphic();
    if (!g) return;
    bool down = pressed_ && interactable && groupsAllow;
    auto* image = dynamic_cast<Image*>(g);
    bool swap = down && image && !pressedSprite.empty();
    // Acts only when the state flips; repeating the swap while pressed would store the pressed
    // sprite in upSprite_ and lose the normal one.
    if (image && swap != showsPressedSprite_) {
        if (swap) upSprite_ = std::exchange(image->sprite, pressedSprite);
        else image->sprite = std::exchange(upSprite_, Sprite{});
        showsPressedSprite_ = swap;
    }
    // The pressed picture is a look of its own: no tint goes over it.
    if (!interactable || !groupsAllow) g->tint = colors.disabledColor;
    else if (pressed_ && !swap) g->tint = colors.pressedColor;
    else if (hovered_ && !swap) g->tint = colors.highlightedColor;
    else g->tint = colors.normalColor;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    RefreshLook();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    RefreshLook();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    pressed_ = true;
    RefreshLook();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Unlike the press, the release does not ask for interactability, so a control blocked in
    // mid-press still drops its pressed state.
    if (e.button != 0) return;
    pressed_ = false;
    RefreshLook();
}

void Selectable::OnEnable() { RefreshLook(); }

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
    // With the press cleared, this also puts the normal sprite back.
    RefreshLook();
}

}  // namespace engine
