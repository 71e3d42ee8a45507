// kestrune-tools: the designers' command line. Each command group registers itself on the app
// (RegisterLevelCommands, RegisterContentCommands, ...); add a group by writing its Register
// function and calling it below. Exit status: 0 done, 1 bad input file, 2 bad arguments.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "engine/core/Log.h"

#include "tools/AnalyticsCommands.h"
#include "tools/ContentCommands.h"
#include "tools/GameplayCommands.h"
#include "tools/LevelCommands.h"
#include "tools/ToolContext.h"
#include "tools/data/DataCommands.h"
#include "tools/editor/LevelEditorCommands.h"

#ifndef KESTRUNE_VERSION
#error "KESTRUNE_VERSION comes from project(... VERSION) in the top CMakeLists.txt"
#endif

int main(int argc, char** argv) {
    using namespace kestrune::tools;
    // The content code logs through the engine's log; a tool shows warnings and errors only.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

    CLI::App app{
        "Kestrune Tiles designers' tools: level images, deals, bot plays, the solver, design data and analytics"};
    app.name("kestrune-tools");
    app.set_version_flag("--version", std::string("kestrune-tools (Kestrune Tiles) ") + KESTRUNE_VERSION,
                         "Print the version and exit");
    app.footer(
        "Every command has --help. FILE arguments that name one file to read also take - for standard input. Exit "
        "status: 0 done, 1 a bad input file (or output that could not be written), 2 a wrong argument.");
    app.require_subcommand(1);
    // Command-line errors start like every other error of the tools.
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return "kestrune-tools: " + CLI::FailureMessage::simple(failed, e);
    });
    ToolContext context;
    RegisterLevelCommands(app, context);
    RegisterContentCommands(app, context);
    RegisterGameplayCommands(app, context);
    RegisterLevelEditorCommands(app, context);
    RegisterDataCommands(app, context);
    RegisterAnalyticsCommands(app, context);

    // A misspelt command would otherwise be told only that a command is required.
    CLI::App* group = &app;
    std::string groupName = "kestrune-tools";
    for (int i = 1; i < argc && argv[i][0] != '-' && !group->get_subcommands({}).empty(); ++i) {
        CLI::App* next = nullptr;
        try {
            next = group->get_subcommand(argv[i]);
        } catch (const CLI::OptionNotFound&) {}
        if (!next)
            return Fail(kExitBadArguments, std::string(argv[i]) + " is not a command; see " + groupName + " --help");
        group = next;
        groupName += " " + next->get_name();
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // --help or --version: the text is the command's output, checked below like any other.
        (void)app.exit(e);
    } catch (const CLI::ParseError& e) {
        (void)app.exit(e);  // prints the message (and usage) to stderr
        return kExitBadArguments;
    } catch (const std::exception& e) {
        // Any failure inside a command (out of memory, a file system error, a broken invariant)
        // ends with a message and the bad-input status, never with terminate.
        std::fprintf(stderr, "kestrune-tools: %s\n", e.what());
        return kExitBadInput;
    } catch (...) {
        std::fprintf(stderr, "kestrune-tools: the command failed with an unknown error\n");
        return kExitBadInput;
    }
    // Output lost on a full disk or a closed pipe is a failure: `solve --json > picks.json` must
    // not say it worked when picks.json is empty.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kestrune-tools: standard output could not be written: %s\n", std::strerror(errno));
        return kExitBadInput;
    }
    return context.exitCode;
}
