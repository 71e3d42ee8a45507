// The play scene "Gameplay": the board, the slot bar under it, the score, combo label and combo
// bar, the three help buttons with their stocks, the pause button, the chapter and level labels,
// and the win, lose and pause screens. It can open first, so it holds the bootstrap.
#pragma once

#include "engine/core/Scene.h"

namespace kestrune {

void BuildGameplayScene(engine::Scene& scene);

}  // namespace kestrune
