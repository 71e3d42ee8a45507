// content placeholder-art / content starter-levels (see ContentCommands.h).
#include "tools/ContentCommands.h"

#include <iostream>
#include <memory>

#include "tools/PlaceholderArt.h"
#include "tools/StarterLevels.h"

namespace kestrune::tools {

namespace {

// Registers the content command group, whose two subcommands write art or levels under a root
// folder through PlaceholderArt and StarterLevels. Each callback hands its list of written files
// to Report, which prints the list and turns the outcome into the exit code. The options live in
// shared pointers, since the callbacks run at parsing time, after the registering function has
// returned.
int Report(bool ok, const std::vector<std::string>& written, const std::string& error) {
    // Printed whatever ok says, so files listed before a failure are still named ahead of the
    // error.
    for (const std::string& w : written) std::cout << "wrote " << w << '\n';
    return ok ? kExitOk : Fail(kExitBadInput, error);
}

}  // namespace

void RegisterContentCommands(CLI::App& app, ToolContext& context) {
    CLI::App* content =
        app.add_subcommand("content", "Write the tutorial maps, or the old placeholder art and starter levels");
    content->require_subcommand(1);

    // No default folder: run in the project, it would draw over the shipped art.
    auto artRoot = std::make_shared<std::string>();
    CLI::App* art = content->add_subcommand(
        "placeholder-art",
        "Draw the old plain-shape tile art, icons and chapter art into ROOT/Assets/ (replacing what is there)");
    art->add_option("root", *artRoot, "Folder to draw into (the project folder would lose its shipped art)")
        ->required();
    art->callback([artRoot, &context] {
        std::vector<std::string> written;
        std::string error;
        const bool ok = PlaceholderArt::WriteAll(*artRoot, written, error);
        context.exitCode = Report(ok, written, error);
    });

    // Left out on the command line, the root is the current folder; the art command insists on
    // one.
    auto levelRoot = std::make_shared<std::string>(".");
    auto numbered = std::make_shared<bool>(false);
    CLI::App* levels = content->add_subcommand(
        "starter-levels", "Write the two tutorial maps (and, with --numbered, the old starter levels)");
    levels->add_option("root", *levelRoot, "Project folder holding Assets/")->capture_default_str();
    levels->add_flag("--numbered", *numbered, "Also write the ten old starter levels over levels 1-10");
    levels->callback([levelRoot, numbered, &context] {
        std::vector<std::string> written;
        std::string error;
        const bool ok = StarterLevels::WriteAll(*levelRoot, written, error, *numbered);
        context.exitCode = Report(ok, written, error);
    });
}

}  // namespace kestrune::tools
