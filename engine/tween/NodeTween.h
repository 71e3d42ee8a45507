// Tweens of node properties, with the node as target (they die with it). Positions come in the
// node's three spaces: design space (position, the root canvas' space), local space (pivot
// relative to the parent's pivot) and anchored space (anchoredPosition, what a scene editor
// shows).
//
//   NodeTween::ScaleY(panel, 1.f, 0.22f).SetEase(Ease::OutQuart);
//   co_await WaitForTween(NodeTween::Move(tile, slotPosition, 0.4f));
//
// Every function returns an empty handle (and logs) when given no node.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"

namespace engine {

class NodeTween {
public:
    static Tween Move(Node* node, Vec2 to, float duration);
    static Tween MoveLocal(Node* node, Vec2 to, float duration);
    static Tween MoveAnchored(Node* node, Vec2 to, float duration);
    static Tween Scale(Node* node, Vec2 to, float duration);
    static Tween Scale(Node* node, float to, float duration);  // both axes
    static Tween ScaleX(Node* node, float to, float duration);
    static Tween ScaleY(Node* node, float to, float duration);
    // The rect's size (RectSize), whatever its anchors.
    static Tween Size(Node* node, Vec2 to, float duration);
    static Tween SizeDelta(Node* node, Vec2 to, float duration);
    // sizeDelta.y: the anchored height.
    static Tween SizeDeltaY(Node* node, float to, float duration);
    // localRotation, degrees counter-clockwise.
    static Tween Rotate(Node* node, float degrees, float duration);
    // Along waypoints in design space / local space, from where the node is when it starts.
    static Tween Path(Node* node, std::vector<Vec2> waypoints, float duration, PathType type = PathType::Linear,
                      int resolution = 10);
    static Tween PathLocal(Node* node, std::vector<Vec2> waypoints, float duration, PathType type = PathType::Linear,
                           int resolution = 10);
};

}  // namespace engine
