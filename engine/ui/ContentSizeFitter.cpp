/*
 * Measures a node's layout group or text, writes the result back as the node's size, and ties
 * registration with the UI system to the component's enabled state.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Node.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void ContentSizeFitter::Fit() {
    Vec2 size = node()->RectSize();
    Vec2 want = size;
    // A layout group wins over a Text on the same node; with neither, the size is left untouched.
    if (auto* group = node()->GetComponent<LayoutGroup>()) {
        want = group->PreferredSize();
    } else if (auto* text = node()->GetComponent<Text>()) {
        want.x = text->preferredWidth();
        want.y = text->preferredHeight();
    } else {
        return;
    }
    // An unconstrained axis keeps its current size.
    if (horizontalFit == FitMode::PreferredSize) size.x = want.x;
    if (verticalFit == FitMode::PreferredSize) size.y = want.y;
    node()->SetSize(size);
}

void ContentSizeFitter::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->Register(this);
}

void ContentSizeFitter::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) ui->Unregister(this);
}

void ContentSizeFitter::OnDestroy() {
    if (UiSystem* ui = UiSystem::Current()) ui->Unregister(this);
}

}  // namespace engine
