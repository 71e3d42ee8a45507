// A node of the scene tree: it owns its children and components, has a name, an active flag,
// a sibling order and a rect transform (anchors, anchored position, size, pivot, scale).
//
// Space: every node is a rectangle in its parent's space, y-up, in design pixels. The anchors
// pick a reference rectangle inside the parent (0..1 of the parent's rect); the pivot is the
// point of the node that sits at the anchored position. A node with both anchors at the centre
// and a centred pivot behaves like a plain 2D transform (`localPosition`).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SmallBlocks.h"

namespace engine {

class Component;
class Engine;
class Node;
class Scene;

// A node's children and components, in lists whose memory comes from SmallBlocks.
using NodeList = std::vector<std::unique_ptr<Node>, SmallBlockAllocator<std::unique_ptr<Node>>>;
using ComponentList = std::vector<std::unique_ptr<Component>, SmallBlockAllocator<std::unique_ptr<Component>>>;

class Node final : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    // ---- tree ----
    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] Node* parent() const { return parent_; }
    [[nodiscard]] Scene* scene() const { return scene_; }
    [[nodiscard]] const NodeList& children() const { return children_; }
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Node* GetChild(int i) const { return children_.at(static_cast<size_t>(i)).get(); }
    [[nodiscard]] Node* FindChild(std::string_view name) const;  // direct children only
    [[nodiscard]] Node* FindDescendant(std::string_view name) const;
    [[nodiscard]] bool IsAncestorOf(const Node* other) const;
    [[nodiscard]] Node* Root();

    // Creates a child (last sibling). Inside a build scope its components wake at the scope's end.
    Node* AddChild(std::string name = "Node");
    // Moves this node under a new parent, keeping its local values. Null parent is not allowed:
    // use the scene's root or the engine's persistent root.
    void SetParent(Node* newParent, int siblingIndex = -1);
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    // ---- activity ----
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // ---- components ----
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // A class that does not declare Update (nor a base between it and Component) has nothing
        // to do each frame: &T::Update then names Component's own, and it stays off the list.
        c->life.wantsUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        AttachComponent(std::move(c));
        return raw;
    }
    template <typename T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    [[nodiscard]] const ComponentList& components() const { return components_; }

    // ---- rect transform (design pixels, parent space) ----
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 localScale{1, 1};
    float localRotation = 0;  // degrees, counter-clockwise; used by effects only

    // Size of the node's rectangle (anchors stretched by the parent's size, plus sizeDelta).
    [[nodiscard]] Vec2 RectSize() const;
    void SetSize(Vec2 size);  // sets sizeDelta so that RectSize() == size
    [[nodiscard]] Vec2 ParentSize() const;
    // Rectangle in the node's own space: the pivot is the origin.
    [[nodiscard]] Rect LocalRect() const;
    // Offsets of the rect corners from their anchors (as a scene editor shows them).
    [[nodiscard]] Vec2 offsetMin() const;
    [[nodiscard]] Vec2 offsetMax() const;
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Anchors to the whole parent, with no offsets.
    void StretchToParent();

    // Pivot position relative to the parent's pivot.
    [[nodiscard]] Vec2 localPosition() const;
    void SetLocalPosition(Vec2 p);
    // Position of the pivot in design space (the root canvas' space).
    [[nodiscard]] Vec2 position() const;
    void SetPosition(Vec2 p);
    [[nodiscard]] Vec2 lossyScale() const;
    [[nodiscard]] Vec2 LocalToWorld(Vec2 local) const;
    [[nodiscard]] Vec2 WorldToLocal(Vec2 world) const;
    // The node's rectangle in design space (ignores rotation).
    [[nodiscard]] Rect WorldRect() const;

    // Engine-internal.
    Engine* engine() const;
    void SetSceneRecursive(Scene* scene);
    void RefreshActive(bool parentActive);
    void RemoveComponentNow(Component* c);
    std::unique_ptr<Node> DetachChild(Node* child);
    bool destroyPending = false;

private:
    void AttachComponent(std::unique_ptr<Component> c);

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    NodeList children_;
    ComponentList components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

template <typename T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
