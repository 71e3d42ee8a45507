/*
 * Ties objects to the anchor that outlives them while handles remain.
 */
#include "engine/core/Object.h"

namespace engine {

Object::~Object() {
    if (anchor_) anchor_->object = nullptr;
}

const std::shared_ptr<detail::Anchor>& Object::anchor() const {
    if (!anchor_) {
        anchor_ = std::make_shared<detail::Anchor>();
        // Handles hand out non-const pointers, even when made through a const object.
        anchor_->object = const_cast<Object*>(this);
    }
    return anchor_;
}

}  // namespace engine
