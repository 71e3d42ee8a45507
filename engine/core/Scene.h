// Scenes: named trees of nodes built by C++ builders (the builder is the scene's data).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name);
    [[nodiscard]] const std::string& name() const { return name_; }
    // The scene's root: the design canvas (1080 x 1920 design pixels, centred on the origin).
    [[nodiscard]] Node* root() const { return root_.get(); }
    std::unique_ptr<Node>& rootOwner() { return root_; }

private:
    std::string name_;
    std::unique_ptr<Node> root_;
};

using SceneBuilder = std::function<void(Scene&)>;

// Progress of a background load; done once the new scene has replaced the old one.
struct SceneLoadOperation {
    std::string sceneName;
    bool isDone = false;
    std::int64_t requestedFrame = 0;
};

// A template: builds a subtree under the node Instantiate made for it.
struct NodeTemplate {
    std::string name;
    std::function<void(Node&)> build;
    [[nodiscard]] bool empty() const { return !build; }
};

}  // namespace engine
