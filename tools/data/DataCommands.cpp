/*
 * Adds the commands that export level statistics and think times as CSV files and print ranges of
 * an online spreadsheet as JSON. Registration binds CLI11 options to the fields of a shared
 * options struct; when a subcommand has been parsed, its callback hands that struct to a Run
 * function and stores the returned exit code in the ToolContext. Statistics by level or by group
 * first load the catalogue under the project root, then let LevelStatistics write the file.
 * Results and the paths of written files go to standard output, errors and warnings to standard
 * error.
 */
#include "tools/data/DataCommands.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/CatalogueLoader.h"
#include "content/GameInformation.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "gameplay/ThinkCountRecord.h"
#include "tools/InputFile.h"
#include "tools/Progress.h"
#include "tools/data/BotColumns.h"
#include "tools/data/GoogleSheet.h"
#include "tools/data/LevelStatistics.h"
#include "tools/data/PlayerWinRates.h"
#include "tools/data/SheetSettings.h"

namespace kestrune::tools {

namespace fs = std::filesystem;
using datatools::LevelStatistics;

namespace {

constexpr int kMaxThreads = 256;  // as for simulate and solve

// Shared by all the stats subcommands, each with its own instance and reading only its part: the
// group exports use just `root`, and counts uses `root`, `images` and `json`.
struct StatsOptions {
    std::string root = ".";
    int botDeals = 0;
    int solverDeals = 0;
    // Signed and wider than the accepted range, so that -1 or 4294967296 can be held as typed and
    // refused by RunStatsLevels with its own message.
    long long seed = 1;
    bool botHelpItems = false;
    std::string policy = "careful";
    double solverLimitMs = 100;
    int threads = 0;
    std::vector<std::string> analytics;
    std::vector<std::string> images;
    bool json = false;
};

struct ThinkOptions {
    std::string root = ".";
    std::string dataDir;
};

// Loads the catalogue under `root`; on failure reports it and returns false.
bool LoadCatalogue(const std::string& root, GameInformation& catalogue, int& exitCode) {
    // `exitCode` is set only on failure, after the error has been printed, so a caller that gets
    // false just returns it.
    const CatalogueLoader::Result loaded = CatalogueLoader::Load(root, catalogue);
    if (!loaded.ok()) {
        exitCode = Fail(kExitBadInput, loaded.error);
        return false;
    }
    return true;
}

// Called once an export has succeeded: it writes no file itself, only prints the path, and returns
// the success code so that it can end a Run function. Normalising drops the leading "./" that the
// default root "." would give.
int Written(const fs::path& root, const char* file) {
    std::cout << (root / file).lexically_normal().string() << '\n';
    return kExitOk;
}

// Checks all the numeric options, the policy and the use of standard input before the catalogue is
// loaded, so a wrong command line fails before any work. The optional columns are then gathered in
// `extra` and the CSV is written by one call at the end; an analytics source that cannot be read
// returns before that call, leaving the export undone.
int RunStatsLevels(const StatsOptions& o) {
    if (o.botDeals < 0) return Fail(kExitBadArguments, "--bot must be a number of deals, 1 or more");
    if (o.solverDeals < 0) return Fail(kExitBadArguments, "--solver must be a number of deals, 1 or more");
    if (o.seed < 0 || o.seed > 4294967295LL)
        return Fail(kExitBadArguments, "--seed must be 0 to 4294967295, as for deal");
    // Deal i of every level is seeded with seed + i: the last one must be a seed too.
    const long long deals = std::max(o.botDeals, o.solverDeals);
    // The messages name the option with the larger count, since that one sets the last seed: --bot
    // 20 with --solver 50 gives "--solver 50". On a tie --bot is named.
    const std::string dealsOption = fmt::format("{} {}", o.botDeals >= o.solverDeals ? "--bot" : "--solver", deals);
    // The last deal uses seed + deals - 1. With --seed 4294967290 and --bot 10 that is 4294967299,
    // so the call is refused and the message offers 0 to 4294967286. The sum is formed in long
    // long, where two values of this size cannot overflow.
    if (deals > 0 && o.seed + (deals - 1) > 4294967295LL)
        return Fail(kExitBadArguments,
                    fmt::format("--seed {} with {} would deal seeds up to {}, beyond 4294967295: with {} the seed "
                                "must be from 0 to {}",
                                o.seed, dealsOption, o.seed + (deals - 1), dealsOption, 4294967295LL - (deals - 1)));
    if (o.threads < 0 || o.threads > kMaxThreads)
        return Fail(kExitBadArguments,
                    fmt::format("--threads must be from 0 (every core) to {}, not {}", kMaxThreads, o.threads));
    // Written as a negated comparison so that NaN is refused too; `solverLimitMs <= 0` would be
    // false for it and let it through.
    if (!(o.solverLimitMs > 0))
        return Fail(kExitBadArguments, "--solver-limit must be a number of milliseconds above 0");
    PlayPolicy policy;
    if (!PlayPolicy::Parse(o.policy, policy))
        return Fail(kExitBadArguments, "--policy must be careful, casual or casual:RATE, not " + o.policy);
    if (std::string once; !StandardInputOnce(o.analytics, once)) return Fail(kExitBadArguments, "--analytics: " + once);
    // Set after Parse, so the flag decides about help items whatever Parse has left in the policy.
    policy.useHelpItems = o.botHelpItems;
    GameInformation catalogue;
    int exitCode = kExitOk;
    if (!LoadCatalogue(o.root, catalogue, exitCode)) return exitCode;

    // The optional columns, in a fixed order after the documented ones: bot, solver, players.
    std::vector<std::vector<std::string>> extra;
    std::string error;
    if (o.botDeals > 0 || o.solverDeals > 0) {
        datatools::BotColumnOptions bot;
        bot.botDeals = o.botDeals;
        bot.solverDeals = o.solverDeals;
        bot.seed = static_cast<std::uint64_t>(o.seed);
        bot.policy = policy;
        bot.solverLimitMs = o.solverLimitMs;
        bot.threads = o.threads;
        ::tools::Progress progress("stats levels", static_cast<std::int64_t>(catalogue.levelInfos.size()));
        // Runs on the threads that compute the levels, which Progress::Step allows. Capturing
        // `progress` by reference holds because ComputeBotColumns joins its threads before it
        // returns, so no step can come after Done.
        bot.onLevelDone = [&progress] { progress.Step(); };
        datatools::BotColumns columns = datatools::ComputeBotColumns(catalogue, bot);
        // The progress line is cleared before the warnings are printed, as both go to standard
        // error and would otherwise share a line.
        progress.Done();
        for (const std::string& w : columns.warnings) Warn(w);
        // One row per catalogue level with one to three fields. A level that cannot be dealt keeps
        // its row with empty fields, so later columns stay aligned.
        extra = std::move(columns.rows);
    }
    if (!o.analytics.empty()) {
        datatools::PlayerWinRates players;
        std::vector<std::string> warnings;
        constexpr std::string_view kServer = "clickhouse:";
        // Every source feeds the same `players` object and the column is taken once after the last
        // of them, so several files, folders and servers still give a single column.
        for (const std::string& source : o.analytics) {
            // rfind with start position 0 can match only at the very beginning, which makes it a
            // prefix test. For "clickhouse:URL" the 11 characters of the prefix are cut off and
            // "URL" is passed on. This case comes first, so such a source is not tried as a file
            // path.
            if (source.rfind(kServer, 0) == 0) {
                if (!players.ReadClickHouse(source.substr(kServer.size()), &error)) return Fail(kExitBadInput, error);
            } else if (IsStandardInput(source)) {
                std::string text;
                if (!ReadInput(source, text, error)) return Fail(kExitBadInput, error);
                players.ReadText(text, InputName(source), warnings);
            } else if (!players.Read(source, warnings, &error)) {
                return Fail(kExitBadInput, error);
            }
        }
        for (const std::string& w : warnings) Warn(w);
        const std::vector<std::string> column = players.WinRateColumn(catalogue);
        // Without --bot and --solver `extra` is still empty here, and the resize makes an empty
        // row for each entry of the column. With both, each row already holds three fields and the
        // win rate becomes the fourth.
        extra.resize(column.size());
        for (size_t i = 0; i < column.size(); ++i) extra[i].push_back(column[i]);
    }
    LevelStatistics stats(catalogue.levelInfos, o.root);
    if (!stats.ExportValuesThatDependOnLevelImages(&error, extra)) return Fail(kExitBadInput, error);
    return Written(o.root, LevelStatistics::kLevelImageValuesFile);
}

// The two group exports differ only in the LevelStatistics method called and the file reported;
// `diff` picks the one that subtracts the computed values from the planned ones.
int RunStatsGroups(const StatsOptions& o, bool diff) {
    GameInformation catalogue;
    int exitCode = kExitOk;
    if (!LoadCatalogue(o.root, catalogue, exitCode)) return exitCode;
    LevelStatistics stats(catalogue.levelInfos, o.root);
    std::string error;
    if (diff) {
        if (!stats.ExportGroup15ValuesDiffWithPlannedValue(&error)) return Fail(kExitBadInput, error);
        return Written(o.root, LevelStatistics::kGroup15DiffFile);
    }
    if (!stats.ExportGroup15Values(&error)) return Fail(kExitBadInput, error);
    return Written(o.root, LevelStatistics::kGroup15ValuesFile);
}

// Every picture is loaded and counted before anything is printed, so one unreadable picture gives
// an error line and no partial result on standard output.
int RunStatsCounts(const StatsOptions& o) {
    std::string error;
    const fs::path folder = (fs::path(o.root) / GameInformation::levelImageFolderPath).lexically_normal();
    const int pngs = GameInformation::PNGCount(folder, &error);
    // Failure is told by the text and not by the count, since a folder without level images may
    // rightly give 0.
    if (!error.empty()) return Fail(kExitBadInput, error);
    nlohmann::ordered_json tiles = nlohmann::ordered_json::object();
    std::vector<std::pair<std::string, int>> counts;
    if (!StandardInputOnce(o.images, error)) return Fail(kExitBadArguments, error);
    for (const std::string& image : o.images) {
        engine::Picture::LoadResult img = LoadPictureInput(image);
        if (!img.ok()) return Fail(kExitBadInput, img.error);
        counts.emplace_back(InputName(image), GameInformation::GetTileCountFromImage(img.picture));
    }
    if (o.json) {
        nlohmann::ordered_json out{{"folder", folder.string()}, {"levelImages", pngs}};
        // Keyed by input name, so a picture given twice appears once in the JSON with its later
        // count, while the plain output prints a line for each.
        for (const auto& [image, n] : counts) tiles[image] = n;
        // "tileCounts" is left out when no picture was named, so readers of the JSON must not rely
        // on the key.
        if (!counts.empty()) out["tileCounts"] = std::move(tiles);
        std::cout << JsonLine(out);
    } else {
        std::cout << fmt::format("{}: {} level image{}\n", folder.string(), pngs, pngs == 1 ? "" : "s");
        for (const auto& [image, n] : counts) std::cout << fmt::format("{}: {} tiles\n", image, n);
    }
    return kExitOk;
}

int RunThinkExport(const ThinkOptions& o) {
    const fs::path dir = o.dataDir.empty() ? engine::DefaultDataDirectory() : fs::path(o.dataDir);
    const fs::path file = dir / ThinkCountRecord::kFileName;
    std::string probe;
    // This first read only serves to tell a missing record from other trouble, so that the message
    // can say how to get one. Its text is not used; any other read problem is left for
    // ThinkCountRecord::Load to report.
    if (engine::ReadRegularFile(file, probe, ThinkCountRecord::kMaxRecordBytes).status ==
        engine::FileReadStatus::Missing)
        return Fail(kExitBadInput, fmt::format("{}: no think-time record here; play a level to the win screen first "
                                               "(or name the game's data folder with --data-dir)",
                                               file.string()));
    ThinkCountRecord record;
    std::string error;
    if (!ThinkCountRecord::Load(file, record, &error)) return Fail(kExitBadInput, error);
    if (!record.Export(o.root, &error)) return Fail(kExitBadInput, error);
    return Written(o.root, ThinkCountRecord::kExportFile);
}

// Used by both sheet subcommands: `sheet` and `range` are filled only by "range", `name` only by
// "named". Empty address, identifier and folder fields mean that the option was not given.
struct SheetOptions {
    std::string sheet;
    std::string range;
    std::string name;
    bool columns = false;
    std::string baseUrl;
    std::string spreadsheet;
    std::string dataDir;
    double timeout = 30;
};

// `named` chooses between a named range and FROM:TO cells, and with it which fields of the options
// are read. The settings are resolved and checked before a request is made, and the values are
// printed only if the callback has run without an error.
int RunSheet(const SheetOptions& o, bool named) {
    if (!(o.timeout > 0)) return Fail(kExitBadArguments, "--timeout must be a number of seconds above 0");
    std::string fromCell, toCell;
    if (!named) {
        // Exactly one colon with text on both sides is accepted: "A1:I100" splits at index 2 into
        // "A1" and "I100", while ":I100", "A1:" and "A1:B2:C3" are refused. The cell names
        // themselves are not checked here.
        const size_t colon = o.range.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == o.range.size() ||
            o.range.find(':', colon + 1) != std::string::npos)
            return Fail(kExitBadArguments, "RANGE must be FROM:TO, for example A1:I100, not " + o.range);
        fromCell = o.range.substr(0, colon);
        toCell = o.range.substr(colon + 1);
    }
    const fs::path dataDir = o.dataDir.empty() ? engine::DefaultDataDirectory() : fs::path(o.dataDir);
    datatools::SheetSettings settings;
    std::string error;
    if (!datatools::SheetSettings::Resolve(dataDir, o.baseUrl, o.spreadsheet, settings, &error))
        return Fail(kExitBadInput, error);
    datatools::GoogleSheetReader reader(settings.apiKey, settings.spreadsheetId);
    reader.baseAddress = settings.baseAddress;
    reader.timeoutSeconds = o.timeout;
    if (!reader.SettingsUsable(&error)) return Fail(kExitBadInput, error);

    // The reader's own log lines would repeat the message below.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    nlohmann::json values;
    bool called = false;
    // Writes to locals of this function by reference, so Wait has to stand between the request and
    // the first use of `values`. `called` tells an answer that is empty from no answer at all,
    // which `values` alone could not.
    auto done = [&](const nlohmann::json& v) {
        values = v;
        called = true;
    };
    if (named) reader.LoadWithNamedRange(o.name, o.columns, done);
    else reader.LoadWithCallback(fromCell, toCell, o.sheet, o.columns, done);
    reader.Wait();
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

    // Every text that leaves goes through the key's redaction, whatever part of it came from where.
    const std::string what = named ? o.name : "'" + o.sheet + "'!" + o.range;
    if (reader.isError || !called) {
        const datatools::GoogleSheetError e = reader.error.value_or(datatools::GoogleSheetError{});
        // A code or status means that the service itself answered with an error. With neither, the
        // request is reported as failed on the way, with the address tried; if the reader left no
        // error, the message part comes from a default one.
        if (e.code != 0 || !e.status.empty())
            return Fail(kExitBadInput,
                        reader.Redacted(fmt::format("{}: the spreadsheet service refused: {}", what, e.ToString())));
        return Fail(kExitBadInput, reader.Redacted(fmt::format("{}: could not read from {}: {}", what,
                                                               settings.baseAddress, e.message)));
    }
    // An empty result is no failure: the warning goes to standard error, the empty value is still
    // printed as JSON, and the exit code is 0.
    if (values.empty()) Warn(reader.Redacted(what + ": the answer holds no values (the range is empty)"));
    std::cout << reader.Redacted(values.dump()) << '\n';
    return kExitOk;
}

// CLI11 keeps references to the fields of `o`, so the struct must live until parsing is over; the
// callers see to that with a shared pointer.
void AddSheetOptions(CLI::App* cmd, SheetOptions& o) {
    cmd->add_flag("--columns", o.columns, "One inner array per column instead of per row");
    cmd->add_option("--base-url", o.baseUrl,
                    "The values service's address (default: $KESTRUNE_SHEETS_BASE_URL, "
                    "sheets.json in the data folder, then the public service)");
    cmd->add_option("--spreadsheet", o.spreadsheet,
                    "Spreadsheet identifier (default: $KESTRUNE_SHEETS_SPREADSHEET, then sheets.json)");
    cmd->add_option("--data-dir", o.dataDir,
                    "Folder holding sheets-key and sheets.json (default: the game's data folder)");
    cmd->add_option("--timeout", o.timeout, "Seconds to wait for the answer")->capture_default_str();
}

void RegisterSheet(CLI::App& app, ToolContext& context) {
    CLI::App* sheet = app.add_subcommand(
        "sheet",
        "Read design values from the online spreadsheet and print them as JSON. The access key comes from "
        "$KESTRUNE_SHEETS_KEY or the file sheets-key in the data folder and is never shown.");
    sheet->require_subcommand(1);
    // The callback captures the pointer by value, which keeps the options alive after this
    // function returns and until the command runs. Each subcommand has its own struct, so values
    // parsed for one cannot show up in the other.
    auto range = std::make_shared<SheetOptions>();
    CLI::App* rangeCmd =
        sheet->add_subcommand("range", "Read a cell range of a sheet, for example: sheet range Export A1:I100");
    rangeCmd->add_option("sheet", range->sheet, "Sheet name")->required();
    rangeCmd->add_option("range", range->range, "Cells FROM:TO")->required();
    AddSheetOptions(rangeCmd, *range);
    rangeCmd->callback([range, &context] { context.exitCode = RunSheet(*range, false); });

    auto named = std::make_shared<SheetOptions>();
    CLI::App* namedCmd = sheet->add_subcommand("named", "Read a named range");
    namedCmd->add_option("name", named->name, "Range name")->required();
    AddSheetOptions(namedCmd, *named);
    namedCmd->callback([named, &context] { context.exitCode = RunSheet(*named, true); });
}

void AddRoot(CLI::App* cmd, std::string& root) {
    // capture_default_str takes the field's value at registration, so the help shows the initial
    // value set in the options struct.
    cmd->add_option("--root", root, "Project folder holding Assets/")->capture_default_str();
}

void RegisterStats(CLI::App& app, ToolContext& context) {
    CLI::App* stats = app.add_subcommand("stats", "Level statistics of the catalogue as CSV files under Assets/");
    stats->require_subcommand(1);

    auto levels = std::make_shared<StatsOptions>();
    CLI::App* levelsCmd = stats->add_subcommand(
        "levels",
        "Write Assets/levelImageValues.csv: per level, tile count, uncovered tiles, tiles covered by 1, 2, 3 and 4 "
        "tiles, tiles covering others, layer count, tiles per layer. Optional columns follow in this order: with "
        "--bot, "
        "the bot's win rate and mean picks over N seeded deals; with --solver, the share of N seeded deals the solver "
        "proves winnable without help items; with --analytics, the players' win rate.");
    AddRoot(levelsCmd, levels->root);
    // No default is shown for this option: left out, the count stays 0, which means no bot
    // columns. --solver works the same way.
    levelsCmd->add_option("--bot", levels->botDeals, "Add the bot columns, playing this many deals of every level");
    levelsCmd->add_option("--seed", levels->seed, "Seed of the bot's first deal (deal i uses seed + i)")
        ->capture_default_str();
    levelsCmd
        ->add_option("--policy", levels->policy, "The bot: careful, casual or casual:RATE (share of careless taps)")
        ->capture_default_str();
    levelsCmd->add_flag("--bot-help-items", levels->botHelpItems, "The bot starts with help items and uses them");
    levelsCmd->add_option("--solver", levels->solverDeals,
                          "Add the solver column, solving this many deals of every level");
    levelsCmd->add_option("--solver-limit", levels->solverLimitMs, "Milliseconds the solver may spend on one deal")
        ->capture_default_str();
    levelsCmd
        ->add_option("--threads", levels->threads,
                     "Threads for the bot and the solver (0: every core, at most 256; the figures do not depend on it)")
        ->capture_default_str();
    levelsCmd->add_option("--analytics", levels->analytics,
                          "Add the players' win rate from these analytics files (JSON lines), folders of them (- "
                          "for standard input), or clickhouse:URL (the players' events server)");
    levelsCmd->callback([levels, &context] { context.exitCode = RunStatsLevels(*levels); });

    auto groups = std::make_shared<StatsOptions>();
    CLI::App* groupCmd = stats->add_subcommand(
        "group15", "Write Assets/group15Values.csv: levels 1-300 in groups of 15 (needs 300 level records)");
    AddRoot(groupCmd, groups->root);
    groupCmd->callback([groups, &context] { context.exitCode = RunStatsGroups(*groups, false); });

    auto diff = std::make_shared<StatsOptions>();
    CLI::App* diffCmd = stats->add_subcommand("group15-diff",
                                              "Write Assets/group15ValuesDiff.csv: planned minus computed group values "
                                              "(reads Assets/group15PlannedValues.csv)");
    AddRoot(diffCmd, diff->root);
    diffCmd->callback([diff, &context] { context.exitCode = RunStatsGroups(*diff, true); });

    auto counts = std::make_shared<StatsOptions>();
    CLI::App* countsCmd = stats->add_subcommand(
        "counts", "Count the level images (.png) in Assets/_Kestrune/Levels/Images, and the tiles of given pictures");
    AddRoot(countsCmd, counts->root);
    // Named without dashes, so it is positional, and the vector lets several pictures follow one
    // another.
    countsCmd->add_option("images", counts->images,
                          "Level pictures whose tiles to count (read as alternate type Both; - for standard input)");
    countsCmd->add_flag("--json", counts->json, "Print one JSON object");
    countsCmd->callback([counts, &context] { context.exitCode = RunStatsCounts(*counts); });
}

void RegisterThink(CLI::App& app, ToolContext& context) {
    CLI::App* think = app.add_subcommand("think", "Think times recorded during play tests");
    think->require_subcommand(1);
    auto o = std::make_shared<ThinkOptions>();
    CLI::App* exportCmd =
        think->add_subcommand("export", "Write Assets/think.csv from the record the game keeps in its data folder");
    AddRoot(exportCmd, o->root);
    exportCmd->add_option("--data-dir", o->dataDir, "The game's data folder (default: as the game finds it)");
    exportCmd->callback([o, &context] { context.exitCode = RunThinkExport(*o); });
}

}  // namespace

// The callbacks registered here keep a reference to `context`, so it must outlive the parsing of
// `app`; the exit code is to be read from it afterwards.
void RegisterDataCommands(CLI::App& app, ToolContext& context) {
    RegisterStats(app, context);
    RegisterThink(app, context);
    RegisterSheet(app, context);
}

}  // namespace kestrune::tools
