// Where the keys' focus starts on a screen: the first choice read under a node with one of these
// (the board, on the play screen) rather than the first on the whole screen (its pause button,
// which the next Enter would press).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class FocusHome : public Component {};

}  // namespace engine
