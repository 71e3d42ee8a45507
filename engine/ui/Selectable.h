// Base of the controls the player presses (Button, Toggle, Slider, InputField): the interactable
// switch (also off when an enclosing CanvasGroup is not interactable) and the normal, pressed and
// disabled looks, applied as a tint on the target graphic (the Image on the same node by default).
// Subclasses are free to use Update; the look needs none.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color::Rgba8(245, 245, 245);
    Color pressedColor = Color::Rgba8(200, 200, 200);
    Color disabledColor = Color::Rgba8(200, 200, 200, 128);
};

class Selectable : public UiBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    Selectable() : UiBehaviour(Kind::Selectable) {}

    bool interactable = true;
    Handle<Graphic> targetGraphic;  // empty: the Graphic on this node, if any
    ColorBlock colors;
    // When set and the target is an Image: the picture shown while the pointer holds the control
    // down (a pushed-in face), in place of the pressed tint.
    Sprite pressedSprite;

    void SetInteractable(bool on);
    // Interactable itself and inside interactable groups, enabled, on an active node.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool isPressed() const { return pressed_; }
    [[nodiscard]] bool isHovered() const { return hovered_; }

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;

    // Sets the target graphic's tint for the current state. The renderer calls it every frame
    // with what the enclosing groups allow, so group changes show without an event.
    void RefreshLook(bool groupsAllow);

protected:
    [[nodiscard]] Graphic* graphic() const;
    void RefreshLook();

private:
    bool pressed_ = false;
    bool hovered_ = false;
    Sprite upSprite_;  // the target's own picture while the pressed one shows
    bool showsPressedSprite_ = false;
};

}  // namespace engine
