// Walks the active tree and sends it to a RenderDevice: children after their parent, later
// siblings on top, top-level subtrees in Canvas order, clipped to the letterboxed canvas;
// honouring active flags, CanvasGroup alpha (a subtree at alpha 0 is skipped), scale, rotation,
// pivot and RectMask2D clips. The same walk, in the same order, answers hit tests (the last hit
// is the top-most).
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Affine.h"

namespace engine {

class Camera;
class Engine;
class FontProvider;
class Graphic;
class Node;
class RenderDevice;

class UiRenderer {
public:
    static void Render(const Engine& engine, const Camera& camera, const FontProvider& fonts, RenderDevice& device,
                       Color clear);

    // The top-most graphic that takes pointer events at a design-space point, or null.
    [[nodiscard]] static Graphic* Raycast(const Engine& engine, Vec2 design);
    // Raycast at every point in one walk: `tops[i]` is the top-most graphic at `points[i]`.
    static void RaycastEach(const Engine& engine, const std::vector<Vec2>& points, std::vector<Graphic*>& tops);
};

}  // namespace engine
