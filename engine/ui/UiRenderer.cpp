#include "engine/ui/UiRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RenderContext.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// What a node passes down to its children. Rect sizes and positions are computed here top-down
// with the same rules as Node (anchors, pivot, sizeDelta), so nobody walks up the tree.
struct Frame {
    Affine toTarget;  // the parent's local space -> target space (screen or design)
    Vec2 parentSize;
    Vec2 parentPivot;
    float alpha = 1;
    bool interactable = true;
    bool raycasts = true;
    bool clipped = false;
    Rect clip;  // target space
};

struct NodeGeometry {
    Affine toTarget;
    Vec2 size;
    Rect localRect;
};

// Size is the anchor span's share of the parent plus sizeDelta; the position is where the pivot
// lands, measured from the parent's pivot. With anchors 0 to 1, sizeDelta -20 and a parent 200
// wide, the width is 180. With both pivots at 0.5, x is -100 + 0.5 * 200 = 0 before
// anchoredPosition is added.
NodeGeometry Geometry(const Node& n, const Frame& f) {
    Vec2 span = n.anchorMax - n.anchorMin;
    Vec2 size = Vec2::Scale(span, f.parentSize) + n.sizeDelta;
    Vec2 parentMin = -Vec2::Scale(f.parentPivot, f.parentSize);
    Vec2 pos = parentMin + Vec2::Scale(n.anchorMin + Vec2::Scale(span, n.pivot), f.parentSize) + n.anchoredPosition;
    NodeGeometry g;
    g.toTarget = f.toTarget * Affine::TRS(pos, n.localRotation, n.localScale);
    g.size = size;
    g.localRect = {-n.pivot.x * size.x, -n.pivot.y * size.y, size.x, size.y};
    return g;
}

// Upright box around the transformed corners. A rotated mask clips to this box: a square of 100
// turned by 45 degrees clips to about 141 each way.
Rect Bounds(const Affine& m, const Rect& r) {
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                 m.Apply({r.x + r.width, r.y + r.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// What a node's children are placed and clipped in: its own space, and a mask's rectangle
// within the clip it is under (every walk of the tree, drawing or hit-testing, cuts alike).
Frame ChildFrame(const Frame& f, const NodeGeometry& g, const Node& n, bool mask) {
    Frame child = f;
    child.toTarget = g.toTarget;
    child.parentSize = g.size;
    child.parentPivot = n.pivot;
    if (mask) {
        Rect b = Bounds(g.toTarget, g.localRect);
        child.clip = f.clipped ? Intersect(f.clip, b) : b;
        child.clipped = true;
    }
    return child;
}

// Applies the node's groups to the frame; returns whether it has a mask.
bool ApplyGroups(const Node& n, Frame& f) {
    bool mask = false;
    for (auto& c : n.components()) {
        auto* u = AsUiBehaviour(static_cast<const Component*>(c.get()));
        if (!u || !u->enabled()) continue;
        if (u->uiKind() == UiBehaviour::Kind::CanvasGroup) {
            auto* g = static_cast<const CanvasGroup*>(u);
            if (g->ignoreParentGroups) {
                f.alpha = g->alpha;
                f.interactable = g->interactable;
                f.raycasts = g->blocksRaycasts;
            } else {
                f.alpha *= g->alpha;
                f.interactable = f.interactable && g->interactable;
                f.raycasts = f.raycasts && g->blocksRaycasts;
            }
        } else if (u->uiKind() == UiBehaviour::Kind::RectMask) {
            mask = true;
        }
    }
    return mask;
}

struct DrawWalk {
    RenderDevice& device;
    const FontProvider& fonts;
    RenderContext ctx;

    void Visit(const Node& n, Frame f) {
        if (!n.activeSelf()) return;
        NodeGeometry g = Geometry(n, f);
        bool mask = ApplyGroups(n, f);
        if (f.alpha <= 0) return;  // an invisible group draws nothing below it
        ctx.transform = g.toTarget;
        ctx.groupAlpha = f.alpha;
        ctx.localRect = g.localRect;
        ctx.node = &n;
        // Looks first (a button tints the image beside it), then the graphics, in component order.
        const Graphic* graphics[4];
        size_t count = 0;
        bool more = false;
        for (auto& c : n.components()) {
            auto* u = AsUiBehaviour(c.get());
            if (!u || !u->enabled()) continue;
            if (u->uiKind() == UiBehaviour::Kind::Selectable) static_cast<Selectable*>(u)->RefreshLook(f.interactable);
            else if (u->uiKind() == UiBehaviour::Kind::Graphic) {
                if (count < 4) graphics[count++] = static_cast<const Graphic*>(u);
                else more = true;
            }
        }
        for (size_t i = 0; i < count; ++i) graphics[i]->Draw(ctx);
        if (more) {
            size_t seen = 0;
            for (auto& c : n.components()) {
                auto* u = AsUiBehaviour(c.get());
                if (!u || !u->enabled() || u->uiKind() != UiBehaviour::Kind::Graphic) continue;
                if (seen++ >= 4) static_cast<const Graphic*>(u)->Draw(ctx);
            }
        }
        if (n.children().empty()) return;
        const Frame child = ChildFrame(f, g, n, mask);
        if (mask) device.SetClip(&child.clip);
        for (auto& ch : n.children()) Visit(*ch, child);
        if (mask) device.SetClip(&f.clip);
    }
};

struct HitWalk {
    Vec2 point;
    Graphic* top = nullptr;

    void Visit(const Node& n, Frame f) {
        if (!n.activeSelf()) return;
        NodeGeometry g = Geometry(n, f);
        bool mask = ApplyGroups(n, f);
        bool inside = !f.clipped || f.clip.Contains(point);
        if (f.raycasts && inside) {
            Vec2 local{};
            bool haveLocal = false;
            for (auto& c : n.components()) {
                auto* u = AsUiBehaviour(c.get());
                if (!u || !u->enabled() || u->uiKind() != UiBehaviour::Kind::Graphic) continue;
                auto* gr = static_cast<Graphic*>(u);
                if (!gr->raycastTarget) continue;
                if (!haveLocal) {
                    local = g.toTarget.Inverse().Apply(point);
                    haveLocal = true;
                }
                if (gr->HitsLocalPoint(local, g.localRect)) top = gr;
            }
        }
        if (n.children().empty()) return;
        const Frame child = ChildFrame(f, g, n, mask);
        if (mask && !child.clip.Contains(point)) return;  // nothing below can be hit
        for (auto& ch : n.children()) Visit(*ch, child);
    }
};

// HitWalk for many points in one walk (the keys' focus asks of every control at once): the same
// hits, each point clipped on its own instead of the walk stopping at a clip it is outside.
struct ManyHitWalk {
    const std::vector<Vec2>& points;
    std::vector<Graphic*>& tops;

    void Visit(const Node& n, Frame f) {
        if (!n.activeSelf()) return;
        NodeGeometry g = Geometry(n, f);
        bool mask = ApplyGroups(n, f);
        if (f.raycasts) {
            Affine inverse;
            bool haveInverse = false;
            for (auto& c : n.components()) {
                auto* u = AsUiBehaviour(c.get());
                if (!u || !u->enabled() || u->uiKind() != UiBehaviour::Kind::Graphic) continue;
                auto* gr = static_cast<Graphic*>(u);
                if (!gr->raycastTarget) continue;
                if (!haveInverse) {
                    inverse = g.toTarget.Inverse();
                    haveInverse = true;
                }
                for (size_t i = 0; i < points.size(); ++i) {
                    if (f.clipped && !f.clip.Contains(points[i])) continue;
                    if (gr->HitsLocalPoint(inverse.Apply(points[i]), g.localRect)) tops[i] = gr;
                }
            }
        }
        if (n.children().empty()) return;
        const Frame child = ChildFrame(f, g, n, mask);
        for (auto& ch : n.children()) Visit(*ch, child);
    }
};

// Everything is clipped to the canvas: the letterbox bars stay empty.
template <typename Walk>
void WalkRoots(const Engine& engine, const Affine& toTarget, const Rect& canvas, Walk& walk) {
    // The nodes handed out must have a parent: it supplies the first Frame and is not visited
    // itself. Its size is taken straight from sizeDelta and its place from anchoredPosition,
    // without regard to its anchors.
    Canvas::ForEachInDrawOrder(engine, [&](Node* top) {
        const Node* root = top->parent();
        Frame f;
        f.clipped = true;
        f.clip = canvas;
        f.toTarget = toTarget * Affine::TRS(root->anchoredPosition, root->localRotation, root->localScale);
        f.parentSize = root->sizeDelta;
        f.parentPivot = root->pivot;
        walk.Visit(*top, f);
    });
}

}  // namespace

void UiRenderer::Render(const Engine& engine, const Camera& camera, const FontProvider& fonts, RenderDevice& device,
                        Color clear) {
    device.BeginFrame(camera.screenWidth(), camera.screenHeight(), clear);
    Rect pr = camera.pixelRect();
    float s = camera.canvasScale();
    Affine designToScreen{s, 0, 0, s, pr.x + pr.width / 2, pr.y + pr.height / 2};
    DrawWalk walk{device, fonts, {}};
    walk.ctx.device = &device;
    walk.ctx.fonts = &fonts;
    device.SetClip(&pr);
    WalkRoots(engine, designToScreen, pr, walk);
    // The keys' focus, over everything.
    if (const FocusNavigator* focus = engine.GetService<FocusNavigator>()) focus->DrawRing(device, designToScreen);
    device.SetClip(nullptr);
    device.EndFrame();
}

void UiRenderer::RaycastEach(const Engine& engine, const std::vector<Vec2>& points, std::vector<Graphic*>& tops) {
    tops.assign(points.size(), nullptr);
    if (points.empty()) return;
    ManyHitWalk walk{points, tops};
    // The canvas as Raycast sees it: a landscape window is wider than the design box, and a
    // control out at its sides (the play screen's side panel) is as reachable as any.
    const Vec2 size = engine.canvasSize();
    WalkRoots(engine, Affine{}, {-size.x / 2, -size.y / 2, size.x, size.y}, walk);
}

Graphic* UiRenderer::Raycast(const Engine& engine, Vec2 design) {
    HitWalk walk{design};
    const Vec2 size = engine.canvasSize();
    WalkRoots(engine, Affine{}, {-size.x / 2, -size.y / 2, size.x, size.y}, walk);
    return walk.top;
}

}  // namespace engine
