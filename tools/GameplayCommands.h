// The gameplay command group: deal (a level's board as the game deals it) and simulate (bot
// playouts of a level through the game's own components).
#pragma once

#include <CLI/CLI.hpp>

#include "tools/ToolContext.h"

namespace kestrune::tools {

void RegisterGameplayCommands(CLI::App& app, ToolContext& context);

}  // namespace kestrune::tools
