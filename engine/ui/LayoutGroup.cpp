/*
 * Gathers the children that take part in layout and passes them to the derived class's
 * SetChildren, which can position them with PlaceChild. The UI system knows the group from enable
 * until disable or destroy.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Node.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void LayoutGroup::RebuildNow() {
    const std::vector<Node*>& children = LayoutChildren();
    SetChildren(children);
}

void LayoutGroup::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->Register(this);
}

void LayoutGroup::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) ui->Unregister(this);
}

void LayoutGroup::OnDestroy() {
    if (UiSystem* ui = UiSystem::Current()) ui->Unregister(this);
}

const std::vector<Node*>& LayoutGroup::LayoutChildren() const {
    std::vector<Node*>& out = children_;
    out.clear();
    for (auto& ch : node()->children()) {
        if (!ch->activeSelf() || ch->destroyPending) continue;
        // A disabled LayoutElement exempts nothing.
        if (auto* le = FirstOfKind<LayoutElement>(*ch, UiBehaviour::Kind::LayoutElement);
            le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(ch.get());
    }
    return out;
}

void LayoutGroup::PlaceChild(Node* child, Vec2 topLeft, Vec2 size) {
    child->anchorMin = {0, 1};
    child->anchorMax = {0, 1};
    child->sizeDelta = size;
    // The pivot is what gets positioned: topLeft (10, 20), size (100, 40) and pivot (0.5, 0.5)
    // give (60, -40).
    child->anchoredPosition = {topLeft.x + size.x * child->pivot.x, -topLeft.y - size.y * (1 - child->pivot.y)};
}

}  // namespace engine
