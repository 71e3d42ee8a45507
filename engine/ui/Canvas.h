// Canvas: on a top-level node (a child of the scene's root or of the persistent root), its
// sortingOrder puts the whole subtree above (higher) or below other top-level subtrees when drawn
// and hit-tested. Without it a top-level node has order 0; equal orders draw the scene first,
// then the persistent objects, each in sibling order. Canvases deeper in the tree are ignored.
#pragma once

#include <climits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Engine;

class Canvas : public UiBehaviour {
public:
    Canvas() : UiBehaviour(Kind::Canvas) {}
    int sortingOrder = 0;

    // The top-level nodes of the active scene and the persistent root, in drawing order.
    [[nodiscard]] static std::vector<Node*> DrawOrder(const Engine& engine);

    // The same order without building a list (every frame walks it): `visit(node)` per node.
    template <typename F>
    static void ForEachInDrawOrder(const Engine& engine, F&& visit) {
        // A handful of top-level nodes and fewer distinct orders: one pass per order.
        long long done = LLONG_MIN;
        for (;;) {
            long long next = LLONG_MAX;
            ForEachTop(engine, [&](Node*, int order) {
                if (order > done && order < next) next = order;
            });
            if (next == LLONG_MAX) return;
            ForEachTop(engine, [&](Node* n, int order) {
                if (order == next) visit(n);
            });
            done = next;
        }
    }

private:
    template <typename F>
    static void ForEachTop(const Engine& engine, F&& f) {
        auto each = [&](Node* root) {
            if (!root || !root->activeSelf()) return;
            for (size_t i = 0; i < root->children().size(); ++i) {
                Node* ch = root->children()[i].get();
                f(ch, OrderOf(ch));
            }
        };
        each(SceneRoot(engine));
        each(PersistentRoot(engine));
    }
    [[nodiscard]] static int OrderOf(Node* top);
    [[nodiscard]] static Node* SceneRoot(const Engine& engine);
    [[nodiscard]] static Node* PersistentRoot(const Engine& engine);
};

}  // namespace engine
