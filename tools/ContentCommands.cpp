// content placeholder-art / content starter-levels: regenerate the shipped placeholder content.
#include "tools/ContentCommands.h"

#include <iostream>
#include <memory>

#include "tools/PlaceholderArt.h"
#include "tools/StarterLevels.h"

namespace kestrune::tools {

namespace {

int Report(bool ok, const std::vector<std::string>& written, const std::string& error) {
    for (const std::string& w : written) std::cout << "wrote " << w << '\n';
    return ok ? kExitOk : Fail(kExitBadInput, error);
}

}  // namespace

void RegisterContentCommands(CLI::App& app, ToolContext& context) {
    CLI::App* content = app.add_subcommand("content", "Regenerate the placeholder content shipped in Assets/");
    content->require_subcommand(1);

    auto artRoot = std::make_shared<std::string>(".");
    CLI::App* art = content->add_subcommand("placeholder-art", "Draw the placeholder tile art, icons and chapter art");
    art->add_option("root", *artRoot, "Project folder holding Assets/")->capture_default_str();
    art->callback([artRoot, &context] {
        std::vector<std::string> written;
        std::string error;
        const bool ok = PlaceholderArt::WriteAll(*artRoot, written, error);
        context.exitCode = Report(ok, written, error);
    });

    auto levelRoot = std::make_shared<std::string>(".");
    CLI::App* levels = content->add_subcommand("starter-levels", "Write the starter levels and the two tutorial maps");
    levels->add_option("root", *levelRoot, "Project folder holding Assets/")->capture_default_str();
    levels->callback([levelRoot, &context] {
        std::vector<std::string> written;
        std::string error;
        const bool ok = StarterLevels::WriteAll(*levelRoot, written, error);
        context.exitCode = Report(ok, written, error);
    });
}

}  // namespace kestrune::tools
