/*
 * Folds the groups found on the way from a node up to its root into one value per question.
 * Nothing is cached, so a changed field counts at the next call.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {
// Walks the groups from `node` outwards until one ignores its parents.
template <typename F>
void ForEachGroup(const Node* node, F&& f) {
    for (const Node* n = node; n; n = n->parent()) {
        for (auto& c : n->components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            f(*g);
            // The test comes after the call, so the ignoring group itself still counts; only what
            // lies beyond it is cut off.
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Node* node) {
    float a = 1;
    ForEachGroup(node, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Node* node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const Node* node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
