// RectMask2D: children are drawn and hit only inside this node's rect (axis-aligned on screen).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {};

}  // namespace engine
