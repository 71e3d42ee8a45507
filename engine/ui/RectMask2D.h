// RectMask2D: children are drawn and hit only inside this node's rect (axis-aligned on screen).
#pragma once

#include "engine/ui/UiBehaviour.h"

namespace engine {

class RectMask2D : public UiBehaviour {
public:
    RectMask2D() : UiBehaviour(Kind::RectMask) {}
};

}  // namespace engine
