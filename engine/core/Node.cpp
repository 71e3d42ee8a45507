/*
 * Keeps a tree of owned nodes and works out their rectangles and positions on demand. A parent
 * owns its children while each child points back through parent_, so a move has to update both
 * sides. Activity is cached: SetActive and SetParent call RefreshActive, which walks down the
 * subtree and has the engine activate or deactivate components. Geometry is not cached; sizes and
 * conversions recurse up to the root on each call, so a change to a parent shows at once in its
 * descendants.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cassert>

#include <cmath>
#include "engine/core/Check.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Components and children die with the node; their hooks were run by the engine's driver.
    components_.clear();
    // Cleared after the components, so a component's destructor still finds the child nodes in
    // place.
    children_.clear();
}

Engine* Node::engine() const { return Engine::CurrentOrNull(); }

Node* Node::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Depth-first in sibling order: a match deep under the first child wins over a second child of
// that name.
Node* Node::FindDescendant(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

// Starts at other's parent, so a node is not its own ancestor; null gives false.
bool Node::IsAncestorOf(const Node* other) const {
    for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::AddChild(std::string name) {
    auto child = std::make_unique<Node>(std::move(name));
    Node* raw = child.get();
    raw->parent_ = this;
    raw->scene_ = scene_;
    // Copied without running hooks, since the new child has no components yet.
    raw->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    return raw;
}

// Passes ownership to the caller. The scene and active flag keep their old values until SetParent
// refreshes them.
std::unique_ptr<Node> Node::DetachChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    Check(it != children_.end(), "DetachChild: the node is not a child of this node");
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Node::SetParent(Node* newParent, int siblingIndex) {
    Check(newParent != nullptr, "SetParent: a node always has a parent; use a scene root");
    Check(newParent != this && !IsAncestorOf(newParent), "SetParent: the new parent is the node itself or below it");
    if (!parent_) return;  // roots are owned by their scene
    // Detached before the insert, so under the same parent siblingIndex counts the list without
    // this node.
    std::unique_ptr<Node> owned = parent_->DetachChild(this);
    parent_ = newParent;
    auto& list = newParent->children_;
    if (siblingIndex < 0 || siblingIndex >= static_cast<int>(list.size())) list.push_back(std::move(owned));
    else list.insert(list.begin() + siblingIndex, std::move(owned));
    if (scene_ != newParent->scene_) SetSceneRecursive(newParent->scene_);
    // Comes last, so hooks find the node already under its new parent and scene.
    RefreshActive(newParent->activeInHierarchy_);
}

int Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& list = parent_->children_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The index applies after removal: in A, B, C, moving A to 1 gives B, A, C. A negative or too
// large index means last.
void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    int cur = GetSiblingIndex();
    std::unique_ptr<Node> owned = std::move(list[static_cast<size_t>(cur)]);
    list.erase(list.begin() + cur);
    if (index < 0 || index >= static_cast<int>(list.size())) list.push_back(std::move(owned));
    else list.insert(list.begin() + index, std::move(owned));
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged state ends the walk, so a child that is switched off itself shields its subtree
    // from repeated hooks.
    if (now == activeInHierarchy_) return;
    // Set before the hooks run, so they read the new state and the loops below can notice a nested
    // change.
    activeInHierarchy_ = now;
    Engine* e = engine();
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call finished the walk
        if (e) {
            if (now) e->ActivateComponent(components_[i].get());
            else e->DeactivateComponent(components_[i].get());
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        if (activeInHierarchy_ != now) return;
        children_[i]->RefreshActive(now);
    }
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    if (Engine* e = engine()) e->OnComponentAttached(raw);
}

// Destroys the component at once without calling the engine; a pointer not in the list is ignored.
void Node::RemoveComponentNow(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
}

// ---- rect transform ----

Vec2 Node::ParentSize() const { return parent_ ? parent_->RectSize() : Vec2{0, 0}; }

// With anchors 0 to 1, a parent 800 wide and sizeDelta -20, the width is 780. Equal anchors leave
// just sizeDelta.
Vec2 Node::RectSize() const {
    if (!parent_) return sizeDelta;
    Vec2 ps = parent_->RectSize();
    return Vec2::Scale(anchorMax - anchorMin, ps) + sizeDelta;
}

void Node::SetSize(Vec2 size) {
    Vec2 ps = ParentSize();
    sizeDelta = size - Vec2::Scale(anchorMax - anchorMin, ps);
}

Rect Node::LocalRect() const {
    Vec2 s = RectSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 Node::offsetMin() const { return anchoredPosition - Vec2::Scale(sizeDelta, pivot); }
Vec2 Node::offsetMax() const { return anchoredPosition + Vec2::Scale(sizeDelta, Vec2{1, 1} - pivot); }

// The size comes first because the position depends on it: offsets 10 and -30 with pivot 0.5 give
// sizeDelta -40 and position -10.
void Node::SetOffsets(Vec2 mn, Vec2 mx) {
    sizeDelta = mx - mn;
    anchoredPosition = mn + Vec2::Scale(sizeDelta, pivot);
}

void Node::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsets({0, 0}, {0, 0});
}

Vec2 Node::localPosition() const {
    if (!parent_) return anchoredPosition;
    Rect pr = parent_->LocalRect();
    Vec2 ps{pr.width, pr.height};
    // The pivot's place within the anchor span. For a centred parent 800 wide, anchors 0 to 1 and
    // pivot 0.5 give -400 + 400 = 0.
    Vec2 ref = Vec2{pr.x, pr.y} +
               Vec2::Scale(Vec2::Lerp(anchorMin, anchorMax, 0) + Vec2::Scale(anchorMax - anchorMin, pivot), ps);
    return ref + anchoredPosition;
}

// Shifts by the difference, as the anchor reference does not depend on anchoredPosition.
void Node::SetLocalPosition(Vec2 p) { anchoredPosition += p - localPosition(); }

namespace {
// Counter-clockwise in y-up space: 90 degrees turns {1, 0} into about {0, 1}.
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * 3.14159265358979f / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// Scales, rotates, then moves; WorldToLocal must undo these in reverse order.
Vec2 Node::LocalToWorld(Vec2 local) const {
    Vec2 p = Rotate(Vec2::Scale(local, localScale), localRotation) + localPosition();
    return parent_ ? parent_->LocalToWorld(p) : p;
}

Vec2 Node::WorldToLocal(Vec2 world) const {
    Vec2 p = parent_ ? parent_->WorldToLocal(world) : world;
    p = Rotate(p - localPosition(), -localRotation);
    // An axis scaled to zero has no inverse, so it maps to 0 instead of dividing by zero.
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0};
}

Vec2 Node::position() const { return parent_ ? parent_->LocalToWorld(localPosition()) : localPosition(); }

void Node::SetPosition(Vec2 p) { SetLocalPosition(parent_ ? parent_->WorldToLocal(p) : p); }

// Multiplies scales up to the root and leaves rotations out.
Vec2 Node::lossyScale() const {
    Vec2 s = localScale;
    for (const Node* n = parent_; n; n = n->parent_) s = Vec2::Scale(s, n->localScale);
    return s;
}

Rect Node::WorldRect() const {
    Rect r = LocalRect();
    Vec2 a = LocalToWorld({r.x, r.y});
    Vec2 b = LocalToWorld({r.x + r.width, r.y + r.height});
    // A negative scale swaps the corners, so they are sorted to keep width and height from going
    // negative.
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
