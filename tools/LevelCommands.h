// The "level" command group: info (grids and metrics of a level image), import (picture to
// level image) and count-png.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/ToolContext.h"

namespace kestrune::tools {

void RegisterLevelCommands(CLI::App& app, ToolContext& context);

}  // namespace kestrune::tools
