// analytics summary (see AnalyticsCommands.h).
#include "tools/AnalyticsCommands.h"

#include <iostream>
#include <memory>

#include "services/AnalyticsSummary.h"
#include "tools/InputFile.h"

namespace kestrune::tools {

void RegisterAnalyticsCommands(CLI::App& app, ToolContext& context) {
    CLI::App* analytics = app.add_subcommand("analytics", "Read the game's analytics files (JSON lines)");
    analytics->require_subcommand(1);

    struct Options {
        std::vector<std::string> files;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* summary = analytics->add_subcommand(
        "summary", "Counts per event and, per level, starts, wins and losses (starts not won)");
    summary
        ->add_option("files", options->files,
                     "Analytics files (one service's file and its rotated parts; - for standard input)")
        ->required();
    summary->add_flag("--json", options->json, "Print JSON instead of a table");
    summary->callback([options, &context] {
        AnalyticsSummary s;
        std::vector<std::string> warnings;
        std::string error;
        if (!StandardInputOnce(options->files, error)) {
            context.exitCode = Fail(kExitBadArguments, error);
            return;
        }
        for (const std::string& file : options->files) {
            std::string text;
            const bool read = IsStandardInput(file) ? ReadInput(file, text, error) : s.AddFile(file, error, warnings);
            if (!read) {
                context.exitCode = Fail(kExitBadInput, error);
                return;
            }
            if (IsStandardInput(file)) s.AddText(text, InputName(file), warnings);
        }
        for (const std::string& w : warnings) Warn(w);
        std::cout << (options->json ? s.Json() : s.Table());
        context.exitCode = kExitOk;
    });
}

}  // namespace kestrune::tools
