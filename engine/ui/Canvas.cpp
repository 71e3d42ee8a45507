/*
 * Supplies the header's draw-order walk with its two roots and each top-level node's order, and
 * collects that walk into a list.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"

namespace engine {

int Canvas::OrderOf(Node* top) {
    // A disabled Canvas counts as none, so its subtree falls back to order 0.
    if (auto* c = FirstOfKind<Canvas>(*top, UiBehaviour::Kind::Canvas); c && c->enabled()) return c->sortingOrder;
    return 0;
}

Node* Canvas::SceneRoot(const Engine& engine) {
    Scene* s = engine.activeScene();
    return s ? s->root() : nullptr;
}

Node* Canvas::PersistentRoot(const Engine& engine) { return engine.persistentRoot(); }

std::vector<Node*> Canvas::DrawOrder(const Engine& engine) {
    std::vector<Node*> out;
    ForEachInDrawOrder(engine, [&](Node* n) { out.push_back(n); });
    return out;
}

}  // namespace engine
