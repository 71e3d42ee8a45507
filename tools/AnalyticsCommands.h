// analytics summary FILE...: counts per event and the per-level funnel of analytics files.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/ToolContext.h"

namespace kestrune::tools {

void RegisterAnalyticsCommands(CLI::App& app, ToolContext& context);

}  // namespace kestrune::tools
