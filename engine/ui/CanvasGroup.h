// CanvasGroup: one alpha for a whole subtree, and switches for whether the subtree takes pointer
// events (blocksRaycasts) and whether its controls react (interactable). Nested groups multiply
// their alphas and AND their switches, unless a group ignores its parents.
#pragma once

#include "engine/ui/UiBehaviour.h"

namespace engine {

class CanvasGroup : public UiBehaviour {
public:
    CanvasGroup() : UiBehaviour(Kind::CanvasGroup) {}

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = Clamp01(a); }

    // What the groups on `node` and its ancestors add up to (enabled groups only).
    [[nodiscard]] static float EffectiveAlpha(const Node* node);
    [[nodiscard]] static bool AllowsInteraction(const Node* node);
    [[nodiscard]] static bool AllowsRaycasts(const Node* node);
};

}  // namespace engine
