// Common base of the UI components the renderer and the raycaster look for on every node
// (graphics, canvas groups, masks, selectables): a flag of the component says it is one
// (AsUiBehaviour, no dynamic_cast) and its kind says which, instead of one cast per kind, which
// matters on a board of 700 tiles.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class UiBehaviour : public Component {
public:
    enum class Kind { Graphic, CanvasGroup, RectMask, Selectable, LayoutElement, Canvas, Other };
    [[nodiscard]] Kind uiKind() const { return kind_; }

protected:
    explicit UiBehaviour(Kind kind) : kind_(kind) { MarkUiBehaviour(); }

private:
    Kind kind_;
};

// The component as a UiBehaviour, or null.
[[nodiscard]] inline const UiBehaviour* AsUiBehaviour(const Component* c) {
    return c->isUiBehaviour() ? static_cast<const UiBehaviour*>(c) : nullptr;
}
[[nodiscard]] inline UiBehaviour* AsUiBehaviour(Component* c) {
    return c->isUiBehaviour() ? static_cast<UiBehaviour*>(c) : nullptr;
}

// The node's first component of that kind (enabled or not), or null: GetComponent without a
// dynamic_cast per component, for the lookups every frame makes on every laid-out or drawn node.
template <typename T>
[[nodiscard]] T* FirstOfKind(const Node& node, UiBehaviour::Kind kind) {
    for (auto& c : node.components())
        if (UiBehaviour* u = AsUiBehaviour(c.get()); u && u->uiKind() == kind) return static_cast<T*>(u);
    return nullptr;
}

}  // namespace engine
