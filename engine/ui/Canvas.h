// Canvas: on a top-level node (a child of the scene's root or of the persistent root), its
// sortingOrder puts the whole subtree above (higher) or below other top-level subtrees when drawn
// and hit-tested. Without it a top-level node has order 0; equal orders draw the scene first,
// then the persistent objects, each in sibling order. Canvases deeper in the tree are ignored.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Engine;

class Canvas : public Component {
public:
    int sortingOrder = 0;

    // The top-level nodes of the active scene and the persistent root, in drawing order.
    [[nodiscard]] static std::vector<Node*> DrawOrder(const Engine& engine);
};

}  // namespace engine
