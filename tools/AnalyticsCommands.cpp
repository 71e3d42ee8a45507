// analytics summary and analytics setup (see AnalyticsCommands.h).
#include "tools/AnalyticsCommands.h"

#include <iostream>
#include <memory>

#include "services/AnalyticsSummary.h"
#include "services/ClickHouseClient.h"
#include "tools/InputFile.h"

namespace kestrune::tools {

// Counts analytics events from files, standard input or a ClickHouse server and prints the result,
// and separately prepares that server's table. Both commands bind their options to shared objects
// that the callbacks hold too, because CLI11 fills them and runs the callbacks during parsing,
// after this function has returned. The context is captured by reference and must outlive that
// parse. A callback reports failure by storing an exit code and returning before it prints a
// result.
void RegisterAnalyticsCommands(CLI::App& app, ToolContext& context) {
    CLI::App* analytics =
        app.add_subcommand("analytics", "Read the game's analytics files (JSON lines) or the players' events server");
    analytics->require_subcommand(1);

    struct Options {
        std::vector<std::string> files;
        std::string server;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* summary = analytics->add_subcommand(
        "summary", "Counts per event and, per level, starts, wins and losses (starts not won)");
    CLI::Option* files = summary->add_option(
        "files", options->files, "Analytics files (one service's file and its rotated parts; - for standard input)");
    CLI::Option* server = summary->add_option(
        "--clickhouse", options->server,
        "The same from the players' events server (its HTTP interface, e.g. http://127.0.0.1:8123), each event "
        "counted once by its id");
    // With both given, CLI11 rejects the command line, so the callback may test the server first
    // without silently dropping files.
    files->excludes(server);
    server->excludes(files);
    summary->add_flag("--json", options->json, "Print JSON instead of a table");
    summary->callback([options, &context] {
        AnalyticsSummary s;
        std::string error;
        if (!options->server.empty()) {
            if (!ClickHouseClient(options->server).Summary(s, error)) {
                context.exitCode = Fail(kExitBadInput, error);
                return;
            }
        } else if (options->files.empty()) {
            context.exitCode = Fail(kExitBadArguments, "give the analytics files or --clickhouse URL");
            return;
        } else {
            std::vector<std::string> warnings;
            // Checked before any file is opened: standard input can be read to its end only once,
            // so naming it twice is an argument error.
            if (!StandardInputOnce(options->files, error)) {
                context.exitCode = Fail(kExitBadArguments, error);
                return;
            }
            for (const std::string& file : options->files) {
                std::string text;
                // Standard input is only read into text here and counted by AddText below; a named
                // file is read and counted by AddFile in this one call.
                const bool read =
                    IsStandardInput(file) ? ReadInput(file, text, error) : s.AddFile(file, error, warnings);
                if (!read) {
                    context.exitCode = Fail(kExitBadInput, error);
                    return;
                }
                if (IsStandardInput(file)) s.AddText(text, InputName(file), warnings);
            }
            // Warnings wait until every input is in, so a run that stops at a bad file does not
            // print them.
            for (const std::string& w : warnings) Warn(w);
        }
        std::cout << (options->json ? s.Json() : s.Table());
        context.exitCode = kExitOk;
    });

    auto setupUrl = std::make_shared<std::string>();
    CLI::App* setup = analytics->add_subcommand(
        "setup", "Create the database and table of the players' events on a ClickHouse server (idempotent)");
    setup->add_option("--clickhouse", *setupUrl, "The server's HTTP interface, e.g. http://127.0.0.1:8123")->required();
    setup->callback([setupUrl, &context] {
        const ClickHouseClient server(*setupUrl);
        std::string error;
        if (!server.Setup(error)) {
            context.exitCode = Fail(kExitBadInput, error);
            return;
        }
        std::cout << ClickHouseClient::kDatabase << "." << ClickHouseClient::kTable << " is ready on " << server.host()
                  << "\n";
        context.exitCode = kExitOk;
    });
}

}  // namespace kestrune::tools
