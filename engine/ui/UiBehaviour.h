// Common base of the UI components the renderer and the raycaster look for on every node
// (graphics, canvas groups, masks, selectables): one cast per component tells what it is,
// instead of one cast per kind, which matters on a board of 700 tiles.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class UiBehaviour : public Component {
public:
    enum class Kind { Graphic, CanvasGroup, RectMask, Selectable, Other };
    [[nodiscard]] Kind uiKind() const { return kind_; }

protected:
    explicit UiBehaviour(Kind kind) : kind_(kind) {}

private:
    Kind kind_;
};

}  // namespace engine
