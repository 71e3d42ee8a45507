// The "content" command group: regenerates the placeholder art and the starter levels shipped
// in Assets/ (scripts/make-placeholder-art runs both).
#pragma once

#include <CLI/CLI.hpp>

#include "tools/ToolContext.h"

namespace kestrune::tools {

void RegisterContentCommands(CLI::App& app, ToolContext& context);

}  // namespace kestrune::tools
