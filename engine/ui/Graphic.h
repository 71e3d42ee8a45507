// Base of everything drawn on the canvas (Image, Text): a colour with alpha, whether it is a
// raycast target (receives pointer events for itself and its ancestors), and the tint its
// Selectable applies for the pressed and disabled looks. A disabled Graphic is neither drawn nor
// hit.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class RenderContext;

class Graphic : public UiBehaviour {
public:
    Graphic() : UiBehaviour(Kind::Graphic) {}

    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied into `color` when drawn; set by Selectable for its state looks.
    Color tint = Color::White();

    // Alpha of `color` alone (CanvasGroups multiply in at draw time).
    void SetAlpha(float alpha) { color.a = alpha; }
    [[nodiscard]] float alpha() const { return color.a; }

    // Draws the graphic into `ctx`, whose transform maps the node's local space to the screen.
    virtual void Draw(RenderContext& ctx) const = 0;
    // Whether a point in the node's local space hits the graphic (default: inside its rect).
    [[nodiscard]] virtual bool HitsLocalPoint(Vec2 local, const Rect& localRect) const;
};

}  // namespace engine
