// The play scene's popups: win, lose and pause, each a popup frame (backdrop, panel, title) with
// its labels and buttons wired to the screen's handlers.
#pragma once

#include "engine/core/Node.h"
#include "ui/LoseScreenController.h"
#include "ui/PauseController.h"
#include "ui/WinScreenController.h"

namespace kestrune::gameplayscene {

WinScreenController* AddWinScreen(engine::Node* parent);
LoseScreenController* AddLoseScreen(engine::Node* parent);
PauseController* AddPauseScreen(engine::Node* parent);

}  // namespace kestrune::gameplayscene
