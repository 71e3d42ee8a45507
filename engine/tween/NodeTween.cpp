// The setters capture the node raw: the manager calls them only while the node lives.
#include "engine/tween/NodeTween.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// Gives the null checks below one shared way out: the log names the function that was called, and
// the caller gets an empty handle. Each check must come before Tween::To, since the lambdas use
// the node without testing it.
Tween Missing(const char* what) {
    Log::Error("NodeTween::{}: no node given; no tween is made", what);
    return {};
}

}  // namespace

// Works through position and SetPosition, so the target is a point in design space whatever the
// node's parent is.
Tween NodeTween::Move(Node* n, Vec2 to, float duration) {
    if (!n) return Missing("Move");
    return Tween::To(
        n, [n] { return n->position(); }, [n](Vec2 v) { n->SetPosition(v); }, to, duration);
}

// The target is relative to the parent, so the same numbers mean another place on screen under
// another parent.
Tween NodeTween::MoveLocal(Node* n, Vec2 to, float duration) {
    if (!n) return Missing("MoveLocal");
    return Tween::To(
        n, [n] { return n->localPosition(); }, [n](Vec2 v) { n->SetLocalPosition(v); }, to, duration);
}

// Reads and writes the field directly, in the same units as the layout data.
Tween NodeTween::MoveAnchored(Node* n, Vec2 to, float duration) {
    if (!n) return Missing("MoveAnchored");
    return Tween::To(
        n, [n] { return n->anchoredPosition; }, [n](Vec2 v) { n->anchoredPosition = v; }, to, duration);
}

Tween NodeTween::Scale(Node* n, Vec2 to, float duration) {
    if (!n) return Missing("Scale");
    return Tween::To(
        n, [n] { return n->localScale; }, [n](Vec2 v) { n->localScale = v; }, to, duration);
}

// Leaves the null check to the Vec2 overload, so a missing node is logged once, as "Scale".
Tween NodeTween::Scale(Node* n, float to, float duration) { return Scale(n, Vec2{to, to}, duration); }

// Writes x alone, so it can run beside a ScaleY on the same node. The Scale tween writes both axes
// and would compete with either.
Tween NodeTween::ScaleX(Node* n, float to, float duration) {
    if (!n) return Missing("ScaleX");
    return Tween::To(
        n, [n] { return n->localScale.x; }, [n](float v) { n->localScale.x = v; }, to, duration);
}

Tween NodeTween::ScaleY(Node* n, float to, float duration) {
    if (!n) return Missing("ScaleY");
    return Tween::To(
        n, [n] { return n->localScale.y; }, [n](float v) { n->localScale.y = v; }, to, duration);
}

// Reads the resulting rect size and writes through SetSize, whereas SizeDelta below works on the
// raw field. The two targets are therefore not interchangeable when the anchors stretch the node.
Tween NodeTween::Size(Node* n, Vec2 to, float duration) {
    if (!n) return Missing("Size");
    return Tween::To(
        n, [n] { return n->RectSize(); }, [n](Vec2 v) { n->SetSize(v); }, to, duration);
}

Tween NodeTween::SizeDelta(Node* n, Vec2 to, float duration) {
    if (!n) return Missing("SizeDelta");
    return Tween::To(
        n, [n] { return n->sizeDelta; }, [n](Vec2 v) { n->sizeDelta = v; }, to, duration);
}

Tween NodeTween::SizeDeltaY(Node* n, float to, float duration) {
    if (!n) return Missing("SizeDeltaY");
    return Tween::To(
        n, [n] { return n->sizeDelta.y; }, [n](float v) { n->sizeDelta.y = v; }, to, duration);
}

// The angle is a plain number and is not wrapped to the shorter turn: from 350 to 10 the target
// lies 340 degrees back, not 20 ahead.
Tween NodeTween::Rotate(Node* n, float degrees, float duration) {
    if (!n) return Missing("Rotate");
    return Tween::To(
        n, [n] { return n->localRotation; }, [n](float v) { n->localRotation = v; }, degrees, duration);
}

// The waypoints are taken by value and moved into the tween, so the caller's list need not outlive
// the call. The node's current place is supplied by the getter and does not belong in the list.
Tween NodeTween::Path(Node* n, std::vector<Vec2> waypoints, float duration, PathType type, int resolution) {
    if (!n) return Missing("Path");
    return Tween::Path(
        n, [n] { return n->position(); }, [n](Vec2 v) { n->SetPosition(v); }, std::move(waypoints), duration, type,
        resolution);
}

// The waypoints must be in the parent's space here, because the getter and setter are the local
// ones.
Tween NodeTween::PathLocal(Node* n, std::vector<Vec2> waypoints, float duration, PathType type, int resolution) {
    if (!n) return Missing("PathLocal");
    return Tween::Path(
        n, [n] { return n->localPosition(); }, [n](Vec2 v) { n->SetLocalPosition(v); }, std::move(waypoints), duration,
        type, resolution);
}

}  // namespace engine
