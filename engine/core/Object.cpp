/*
 * Makes an object's anchor on the first request and clears it on destruction, with storage from
 * SmallBlocks.
 */
#include "engine/core/Object.h"

#include "engine/core/SmallBlocks.h"

namespace engine {

Object::~Object() {
    // Handles may still hold the anchor, so its back pointer must go.
    if (anchor_) anchor_->object = nullptr;
}

void* Object::operator new(std::size_t bytes) { return SmallBlocks::Allocate(bytes); }

void Object::operator delete(void* p, std::size_t bytes) noexcept { SmallBlocks::Free(p, bytes); }

const std::shared_ptr<detail::Anchor>& Object::anchor() const {
    if (!anchor_) {
        anchor_ = std::allocate_shared<detail::Anchor>(SmallBlockAllocator<detail::Anchor>());
        anchor_->object = const_cast<Object*>(this);
    }
    return anchor_;
}

}  // namespace engine
