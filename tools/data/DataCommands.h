// The design data commands: "stats" (level statistics CSV files), "think" (the play testers'
// think times as CSV) and "sheet" (design values from the online spreadsheet, as JSON).
#pragma once

#include <CLI/CLI.hpp>

#include "tools/ToolContext.h"

namespace kestrune::tools {

void RegisterDataCommands(CLI::App& app, ToolContext& context);

}  // namespace kestrune::tools
