/*
 * Gives a scene its root node.
 */
#include "engine/core/Scene.h"

namespace engine {

// root_ reads name_, so name_ must stay declared first.
Scene::Scene(std::string name) : name_(std::move(name)), root_(std::make_unique<Node>(name_)) {}

}  // namespace engine
