// What a Graphic sees while it is drawn: the device, the transform from its node's local space to
// the screen, the alpha of its enclosing groups, the node's rect size and the font metrics.
#pragma once

#include "engine/ui/Affine.h"
#include "engine/ui/RenderDevice.h"

namespace engine {

class FontProvider;
class Node;

class RenderContext {
public:
    RenderDevice* device = nullptr;
    const FontProvider* fonts = nullptr;
    Affine transform;      // node local space -> screen pixels
    float groupAlpha = 1;  // product of the enclosing CanvasGroups
    Rect localRect;        // the node's rect in its own space (pivot at the origin)
    const Node* node = nullptr;

    // The quad covering a local rect.
    [[nodiscard]] Quad QuadOf(const Rect& local) const {
        return {transform.Apply({local.x, local.y}), transform.ApplyVector({local.width, 0}),
                transform.ApplyVector({0, local.height})};
    }
};

}  // namespace engine
