// The editor's commands in the "level" group of kestrune-tools: generate (random level image),
// flatten (the order tool's top view) and reorder (a new playing order of the numbered levels).
#pragma once

#include <CLI/CLI.hpp>

#include "tools/ToolContext.h"

namespace kestrune::tools {

// Adds the commands to the "level" group (made by RegisterLevelCommands, or here if missing).
void RegisterLevelEditorCommands(CLI::App& app, ToolContext& context);

}  // namespace kestrune::tools
