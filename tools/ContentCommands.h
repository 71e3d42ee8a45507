// The "content" command group: the tutorial maps shipped in Assets/, and the first wave's
// placeholder art and starter levels (the shipped art and levels now come from scripts/make-art
// and scripts/make-levels, so those are written only where asked).
#pragma once

#include <CLI/CLI.hpp>

#include "tools/ToolContext.h"

namespace kestrune::tools {

void RegisterContentCommands(CLI::App& app, ToolContext& context);

}  // namespace kestrune::tools
