#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

std::vector<Node*> Canvas::DrawOrder(const Engine& engine) {
    struct Entry {
        int order;
        Node* node;
    };
    std::vector<Entry> entries;
    auto add = [&](Node* root) {
        if (!root || !root->activeSelf()) return;
        for (auto& ch : root->children()) {
            int order = 0;
            if (auto* c = ch->GetComponent<Canvas>(); c && c->enabled()) order = c->sortingOrder;
            entries.push_back({order, ch.get()});
        }
    };
    if (Scene* s = engine.activeScene()) add(s->root());
    add(engine.persistentRoot());
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    std::vector<Node*> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.node);
    return out;
}

}  // namespace engine
