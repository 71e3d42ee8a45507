// deal / simulate / solve / replay: the level's board dealt, played and solved on the rules model
// (gameplay/model), with no engine running. The same seed deals the same board in every command
// and in the game.
#include "tools/GameplayCommands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/CatalogueLoader.h"
#include "content/GameInformation.h"
#include "content/LevelInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "gameplay/model/Simulation.h"
#include "gameplay/model/Solver.h"
#include "tools/InputFile.h"
#include "tools/Progress.h"
#include "tools/ReplayPicks.h"

namespace kestrune::tools {

namespace {

// Deals, simulates, solves and replays a level's board from the command line. Each command's
// callback hands its parsed options to a Run function, which checks the arguments of its own and
// then calls Prepare to settle the seed and load the catalogue and the level. The resulting
// LevelSetup and seed are all that dealing needs, so a run over many boards just counts upwards
// from the first seed. Results go to standard output as text or one JSON object, and the Run
// function's return value becomes the exit code in the ToolContext.
struct CommonOptions {
    std::string asset;
    std::string root = ".";
    int chapter = 0;
    std::string seed;  // empty: from the device
    bool json = false;
};

struct SimulateOptions {
    CommonOptions common;
    // Zero stands for "not given" and is refused by RunSimulate, which later divides by the number
    // of plays.
    int runs = 0;
    int threads = 0;
    bool helpItems = false;
    std::string policy = "careful";
};

struct SolveOptionsCli {
    CommonOptions common;
    // Zero selects the single deal whose picks are printed. Any positive number, 1 included, takes
    // the threaded path of RunSolve and prints only counts.
    int deals = 0;
    double limitMs = 100;
    int threads = 0;
    // An int because CLI11 counts how often a flag is given; RunSolve only asks whether it is
    // zero, so repeating the flag adds no further slot.
    int extraCell = 0;
};

struct ReplayOptions {
    CommonOptions common;
    std::string picks;
};

// The largest 32-bit value, kept in 64 bits so that sums such as seed + runs - 1 can pass it and
// be compared instead of wrapping round to 0.
constexpr std::uint64_t kMaxSeed = 0xFFFFFFFFULL;
// More threads than this would only take memory and start-up time: no machine here has the
// cores, and every figure is the same on any count.
constexpr int kMaxThreads = 256;
constexpr const char* kThreadsHelp = "(default 0: every core, at most 256; the figures do not depend on it)";

// CLI11 keeps references to the fields of o and writes them during parsing, so o must live until
// then. The defaults shown in the help are read from o now, which is why they are set in the
// struct and not later.
void AddCommon(CLI::App* cmd, CommonOptions& o) {
    cmd->add_option("levelinfo", o.asset,
                    "Level record (LevelInfo{N}.asset), relative to --root unless absolute, or - for standard input")
        ->required();
    cmd->add_option("--root", o.root, "Project folder holding Assets/")->capture_default_str();
    cmd->add_option("--chapter", o.chapter, "Chapter whose tile types are dealt (0-based)")->capture_default_str();
    cmd->add_option("--seed", o.seed, "Seed of the deal, 0 to 4294967295 (default: from the device)");
    cmd->add_flag("--json", o.json, "Print one JSON object");
}

// Compares files, not spellings: both paths are taken relative to root unless absolute, then
// normalised with links resolved, so "Assets/x/../a.asset" equals "Assets/a.asset". A path that
// cannot be resolved becomes empty and matches nothing; the test on pa stops two failures from
// counting as equal.
bool SamePath(const std::filesystem::path& root, const std::string& a, const std::string& b) {
    auto resolve = [&root](const std::string& p) {
        std::error_code ec;
        const std::filesystem::path path(p);
        auto full = std::filesystem::weakly_canonical(path.is_absolute() ? path : root / path, ec);
        return ec ? std::filesystem::path() : full;
    };
    const auto pa = resolve(a);
    return !pa.empty() && pa == resolve(b);
}

// A loaded catalogue and level, ready to deal.
struct Prepared {
    // Declared first and so destroyed last: catalogue below is a plain pointer to a component
    // inside this engine and is valid only as long as the engine lives.
    std::unique_ptr<engine::Engine> engine;  // holds the catalogue component
    GameInformation* catalogue = nullptr;
    std::shared_ptr<LevelInfo> level;
    LevelSetup setup;
    std::uint64_t seed = 0;
};

// Whole decimal numbers 0 .. 4294967295 only: a sign, a fraction or digits beyond are errors.
bool ParseSeed(const std::string& text, std::uint64_t& out) {
    // Ten characters are enough for 4294967295. Leading zeros count too, so an eleven-character
    // "00000000001" is refused although its value would fit.
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Each test catches something else: ec a text with no leading digit, such as "-1"; end a tail,
    // as in "12.5", where parsing stops after 12; the last one a ten-digit number such as
    // 9999999999, which fits 64 bits but not a seed. Only after all three is out written.
    if (ec != std::errc() || end != text.data() + text.size() || v > 0xFFFFFFFFULL) return false;
    out = v;
    return true;
}

// Loads the catalogue and the level; on failure sets the exit code and returns false. The
// command deals `seeds` boards, seeded seed .. seed + seeds - 1: every one of them must be a seed
// `deal` takes.
bool Prepare(const CommonOptions& o, Prepared& p, int& exitCode, std::uint64_t seeds, const char* countOption) {
    // Callers pass at least 1 for seeds; 0 would wrap the subtraction. For 1000 boards the largest
    // first seed is 4294967295 - 999 = 4294966296, and for one board it is kMaxSeed itself.
    const std::uint64_t lastFirst = kMaxSeed - (seeds - 1);  // the largest first seed that fits
    if (!o.seed.empty()) {
        if (!ParseSeed(o.seed, p.seed)) {
            exitCode = Fail(kExitBadArguments,
                            fmt::format("--seed {} is not a seed (a whole number from 0 to 4294967295)", o.seed));
            return false;
        }
        // For example, --seed 4294967290 with --runs 10 would end at 4294967299; lastFirst is
        // 4294967286, so the command stops here before any file is loaded.
        if (p.seed > lastFirst) {
            exitCode =
                Fail(kExitBadArguments,
                     fmt::format("--seed {} with {} {} would deal seeds up to {}, beyond 4294967295: with {} "
                                 "{} the seed must be from 0 to {}",
                                 o.seed, countOption, seeds, p.seed + (seeds - 1), countOption, seeds, lastFirst));
            return false;
        }
    } else {
        engine::Random::SeedFromDevice();
        // The remainder brings a device seed into 0 .. lastFirst, so the whole range of boards
        // fits without a further check. With one board the divisor is 4294967296, which leaves the
        // 32-bit value unchanged.
        p.seed = static_cast<std::uint32_t>(engine::Random::Shared().Next()) % (lastFirst + 1);
    }
    // The catalogue is a component and needs a node to sit on, so an engine is made just to hold
    // it; nothing here steps that engine.
    p.engine = std::make_unique<engine::Engine>();
    engine::Node* node = p.engine->persistentRoot()->AddChild("GameInformation");
    p.catalogue = node->AddComponent<GameInformation>();
    const CatalogueLoader::Result loaded = CatalogueLoader::Load(o.root, *p.catalogue);
    if (!loaded.ok()) {
        exitCode = Fail(kExitBadInput, loaded.error);
        return false;
    }
    const int chapters = static_cast<int>(p.catalogue->chapterInfos.size());
    if (o.chapter < 0 || o.chapter >= chapters) {
        exitCode = Fail(kExitBadArguments,
                        fmt::format("--chapter {} is not a chapter (the catalogue has {})", o.chapter, chapters));
        return false;
    }
    LevelInfo::LoadResult level;
    if (IsStandardInput(o.asset)) {
        std::string text, error;
        if (!ReadInput(o.asset, text, error)) {
            exitCode = Fail(kExitBadInput, error);
            return false;
        }
        // Text from standard input has no path of its own, so it is parsed under its display name,
        // with the project root passed along.
        level = LevelInfo::ParseAsset(text, InputName(o.asset), o.root);
    } else {
        level = LevelInfo::LoadFromAsset(o.root, o.asset);
    }
    if (!level.ok()) {
        exitCode = Fail(kExitBadInput, level.error);
        return false;
    }
    p.level = level.level;
    // A tutorial map is dealt as the tutorial does it.
    int tutorialMap = -1;
    const auto& maps = p.catalogue->tutorialMapInfos;
    // Only the first two tutorial maps are looked at, and their index is what LevelSetup::Make
    // receives; -1 means an ordinary level. Text from standard input has no path to compare, so it
    // is dealt as an ordinary level even when its content is that of a tutorial map.
    for (size_t i = 0; i < maps.size() && i < 2 && !IsStandardInput(o.asset); ++i)
        if (maps[i] && SamePath(o.root, maps[i]->assetPath, o.asset)) tutorialMap = static_cast<int>(i);
    p.setup = LevelSetup::Make(*p.level, p.catalogue->chapterInfos[static_cast<size_t>(o.chapter)],
                               p.catalogue->comboInfo, tutorialMap);
    // Tested ahead of playable() so that a wrong tile count gets this message, with the number in
    // it, before the first of the setup's own problems.
    if (p.level->tileCount % 3 != 0) {
        exitCode = Fail(kExitBadInput, fmt::format("{}: {} tiles, not a multiple of 3: the level cannot be played",
                                                   InputName(o.asset), p.level->tileCount));
        return false;
    }
    if (!p.setup.playable()) {
        exitCode = Fail(kExitBadInput, fmt::format("{}: the level cannot be played: {}", InputName(o.asset),
                                                   p.setup.problems.front()));
        return false;
    }
    return true;
}

// hardware_concurrency may return 0 when the count is not known, and the clamp turns that into 1.
// A number asked for is passed through unchanged, so ThreadsOk has to run first.
int ThreadCount(int asked) {
    return asked > 0 ? asked
                     : static_cast<int>(
                           std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxThreads)));
}

bool ThreadsOk(int threads, int& exitCode) {
    if (threads >= 0 && threads <= kMaxThreads) return true;
    exitCode = Fail(kExitBadArguments,
                    fmt::format("--threads must be from 0 (every core) to {}, not {}", kMaxThreads, threads));
    return false;
}

// Names a tile by layer and position instead of its index in the layout. RunReplay hands the same
// layout to ReadReplayPicks, which turns the entries back into indexes. The tile argument must be
// a valid index.
nlohmann::ordered_json PickJson(const BoardLayout& layout, int tile) {
    const BoardLayout::Tile& t = layout.tiles[static_cast<size_t>(tile)];
    return {{"layer", t.layer}, {"pos", {t.pos.x, t.pos.y}}};
}

int RunDeal(const CommonOptions& o) {
    Prepared p;
    int exitCode = kExitOk;
    if (!Prepare(o, p, exitCode, 1, "")) return exitCode;
    const DealtBoard deal = DealLevel(p.setup, p.seed);
    // Comes before the layout is dereferenced: a deal that reports problems ends here, and only
    // its first problem is shown.
    if (!deal.problems.empty())
        return Fail(kExitBadInput,
                    fmt::format("{}: the level breaks a deal limit: {}", InputName(o.asset), deal.problems.front()));
    const BoardLayout& layout = *deal.layout;
    if (o.json) {
        nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
        for (size_t i = 0; i < deal.size(); ++i) {
            const BoardLayout::Tile& t = layout.tiles[i];
            tiles.push_back(
                {{"layer", t.layer},
                 {"pos", {t.pos.x, t.pos.y}},
                 {"type", deal.types[i]},
                 {"unknown", static_cast<bool>(deal.unknown[i])},
                 {"state", std::string(TileStateName(deal.covered(i) ? TileState::Covered : TileState::Revealed))}});
        }
        nlohmann::ordered_json out;
        out["seed"] = p.seed;  // without --seed the only way to deal this board again
        out["tiles"] = std::move(tiles);
        std::cout << JsonLine(out);
    } else {
        std::cout << fmt::format("{}: {} tiles on {} layers (seed {})\n", InputName(o.asset), deal.size(),
                                 layout.layerCount, p.seed);
        for (size_t i = 0; i < deal.size(); ++i) {
            const BoardLayout::Tile& t = layout.tiles[i];
            std::cout << fmt::format("layer {} ({}, {}) type {}{} {}\n", t.layer, t.pos.x, t.pos.y, deal.types[i],
                                     deal.unknown[i] ? " ?" : "",
                                     TileStateName(deal.covered(i) ? TileState::Covered : TileState::Revealed));
        }
    }
    return kExitOk;
}

// Arguments are checked before Prepare, so a bad policy or thread count is reported without
// loading anything. Without a progress line all plays go through one Simulate call; with one they
// are split into batches whose sums are added up. Both ways use the same seeds.
int RunSimulate(const SimulateOptions& o) {
    if (o.runs < 1) return Fail(kExitBadArguments, "--runs must be at least 1");
    int exitCode = kExitOk;
    if (!ThreadsOk(o.threads, exitCode)) return exitCode;
    PlayPolicy policy;
    if (!PlayPolicy::Parse(o.policy, policy))
        return Fail(kExitBadArguments,
                    fmt::format("--policy {} is not a policy (careful, casual or casual:RATE)", o.policy));
    policy.useHelpItems = o.helpItems;
    Prepared p;
    if (!Prepare(o.common, p, exitCode, static_cast<std::uint64_t>(o.runs), "--runs")) return exitCode;
    ::tools::Progress progress("simulate", o.runs);
    SimulationSummary s;
    if (!progress.shown()) {
        s = Simulate(p.setup, policy, p.seed, o.runs, ThreadCount(o.threads));
    } else {
        // On a terminal the plays go in batches, so the line can move: each batch twice the last
        // until one takes a tenth of a second, which keeps the cost of starting threads small.
        // The sums are whole numbers, so the figures are those of one run.
        int batch = ThreadCount(o.threads) * 16;
        const auto start = std::chrono::steady_clock::now();
        for (int done = 0, n = 0; done < o.runs; done += n) {
            n = std::min(batch, o.runs - done);
            const auto batchStart = std::chrono::steady_clock::now();
            // Moving the first seed on by done continues the numbering across batches: with seed 5
            // and a first batch of 128, the second starts at seed 133, so no board is repeated or
            // left out.
            const SimulationSummary part =
                Simulate(p.setup, policy, p.seed + static_cast<std::uint64_t>(done), n, ThreadCount(o.threads));
            s.runs += part.runs, s.wins += part.wins, s.losses += part.losses, s.stuck += part.stuck;
            s.picks += part.picks, s.undos += part.undos, s.hints += part.hints, s.shuffles += part.shuffles;
            // The maximum, not the last value, because a short final batch may need fewer threads
            // than the ones before it.
            s.threads = std::max(s.threads, part.threads);
            progress.Step(n);
            // The bound on batch keeps the doubling within int: the last value that may still
            // double is below 2^28, so the result stays below 2^29.
            if (std::chrono::steady_clock::now() - batchStart < std::chrono::milliseconds(100) && batch < (1 << 28))
                batch *= 2;
        }
        // Measured round the whole loop, so plays per second includes the cost of starting threads
        // for each batch and of drawing the progress line.
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        progress.Done();
    }
    // A double, so that the averages below are not cut to whole numbers. It is at least 1, since
    // RunSimulate refuses fewer runs.
    const double n = s.runs;
    const double perSecond = s.seconds > 0 ? n / s.seconds : 0;
    if (o.common.json) {
        nlohmann::ordered_json out{{"level", InputName(o.common.asset)},
                                   {"runs", s.runs},
                                   {"wins", s.wins},
                                   {"losses", s.losses},
                                   {"stuck", s.stuck},
                                   {"averagePicks", s.picks / n},
                                   {"averageUndos", s.undos / n},
                                   {"averageHints", s.hints / n},
                                   {"averageShuffles", s.shuffles / n},
                                   {"playsPerSecond", perSecond},
                                   {"threads", s.threads},
                                   {"policy", policy.Name()},
                                   {"seed", p.seed}};
        std::cout << JsonLine(out);
    } else {
        std::cout << fmt::format("{}: {} plays ({} player, seeds {}..{}), {} won, {} lost{}\n",
                                 InputName(o.common.asset), s.runs, policy.Name(), p.seed,
                                 p.seed + static_cast<std::uint64_t>(s.runs) - 1, s.wins, s.losses,
                                 s.stuck ? fmt::format(", {} stuck", s.stuck) : "");
        std::cout << fmt::format("average picks {:.1f}, undos {:.2f}, hints {:.2f}, shuffles {:.2f}\n", s.picks / n,
                                 s.undos / n, s.hints / n, s.shuffles / n);
        std::cout << fmt::format("{:.0f} plays per second on {} threads\n", perSecond, s.threads);
    }
    return kExitOk;
}

// Solves either one deal, printing its picks, or many deals on several threads, printing counts
// and the median time. The exit code is 0 for every verdict, "unwinnable" and "unknown" included,
// so a script has to read the output to tell them apart.
int RunSolve(const SolveOptionsCli& o) {
    if (o.deals < 0) return Fail(kExitBadArguments, "--deals must be 0 (the one deal) or more");
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(o.limitMs > 0)) return Fail(kExitBadArguments, "--limit-ms must be above 0");
    int exitCode = kExitOk;
    if (!ThreadsOk(o.threads, exitCode)) return exitCode;
    Prepared p;
    // A single deal uses one seed although deals is 0; passing that 0 on would wrap the seed
    // arithmetic in Prepare.
    if (!Prepare(o.common, p, exitCode, o.deals > 0 ? static_cast<std::uint64_t>(o.deals) : 1, "--deals"))
        return exitCode;
    SolveOptions options;
    options.limitMs = o.limitMs;
    options.maxTile = 7 + (o.extraCell ? 1 : 0);
    if (o.deals == 0) {
        const DealtBoard board = DealLevel(p.setup, p.seed);
        const SolveResult r = Solve(board, options);
        if (o.common.json) {
            nlohmann::ordered_json picks = nlohmann::ordered_json::array();
            for (int t : r.picks) picks.push_back(PickJson(*board.layout, t));
            nlohmann::ordered_json out{
                {"result", SolveVerdictName(r.verdict)}, {"seed", p.seed}, {"picks", std::move(picks)}, {"ms", r.ms}};
            std::cout << JsonLine(out);
        } else {
            std::cout << fmt::format("{} (seed {}): {} in {:.1f} ms ({} picks tried)\n", InputName(o.common.asset),
                                     p.seed, SolveVerdictName(r.verdict), r.ms, r.nodes);
            for (size_t i = 0; i < r.picks.size(); ++i) {
                const BoardLayout::Tile& t = board.layout->tiles[static_cast<size_t>(r.picks[i])];
                std::cout << fmt::format("{:3}. layer {} ({}, {}) type {}\n", i + 1, t.layer, t.pos.x, t.pos.y,
                                         board.types[static_cast<size_t>(r.picks[i])]);
            }
        }
        return kExitOk;
    }
    // Many deals: seeds seed .. seed + deals - 1, spread over the threads.
    const int threads = std::min(ThreadCount(o.threads), o.deals);
    // Sized in full before any thread starts: each worker writes only its own elements, and the
    // vector never moves, so the results need no lock.
    std::vector<SolveResult> results(static_cast<size_t>(o.deals));
    ::tools::Progress progress("solve", o.deals);
    // Worker k solves every threads-th deal. With 10 deals on 4 threads, worker 0 takes 0, 4 and
    // 8, worker 1 takes 1, 5 and 9, worker 2 takes 2 and 6, and worker 3 takes 3 and 7. The step
    // must equal the number of stripes, or deals would be missed or solved twice.
    auto work = [&](int k) {
        for (int i = k; i < o.deals; i += threads) {
            results[static_cast<size_t>(i)] =
                Solve(DealLevel(p.setup, p.seed + static_cast<std::uint64_t>(i)), options);
            progress.Step();
        }
    };
    std::vector<std::thread> pool;
    int started = 0;
    try {
        // started goes up only after a thread has been created, so when creation throws it is the
        // number of the first stripe that nobody has taken.
        for (; started < threads; ++started) pool.emplace_back(work, started);
    } catch (const std::system_error&) {
        // No more threads to be had: the stripes left are solved here rather than ending in terminate.
    }
    // Does nothing when every thread started. If 5 of 8 did, this thread solves stripes 5, 6 and 7
    // itself, one after another, while the others run.
    for (int k = started; k < threads; ++k) work(k);
    // The workers refer to locals of this function, so they must all have ended before results is
    // read or the function returns.
    for (auto& t : pool) t.join();
    progress.Done();
    int counts[3] = {0, 0, 0};
    std::vector<double> ms;
    for (const SolveResult& r : results) {
        // The verdict's numeric value is the index: 0 is printed as winnable, 1 as unwinnable and
        // 2 as unknown. Reordering the enumerators would swap these figures without an error, and
        // a fourth one would write past the array.
        ++counts[static_cast<int>(r.verdict)];
        ms.push_back(r.ms);
    }
    std::sort(ms.begin(), ms.end());
    // The middle value for an odd count, the mean of the two middle ones for an even count: index
    // 2 of 5, indexes 1 and 2 of 4. The list cannot be empty, because zero deals returned earlier.
    const double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    if (o.common.json) {
        nlohmann::ordered_json out{{"deals", o.deals},        {"seed", p.seed},       {"winnable", counts[0]},
                                   {"unwinnable", counts[1]}, {"unknown", counts[2]}, {"medianMs", median}};
        std::cout << JsonLine(out);
    } else {
        std::cout << fmt::format(
            "{}: {} deals (seeds {}..{}): {} winnable, {} unwinnable, {} unknown; median {:.2f} ms\n",
            InputName(o.common.asset), o.deals, p.seed, p.seed + static_cast<std::uint64_t>(o.deals) - 1, counts[0],
            counts[1], counts[2], median);
    }
    return kExitOk;
}

// Deals the same board again and plays the given picks on it. A seed from the device would give
// some other board, on which the positions could name tiles of other types, so here the seed is
// required.
int RunReplay(const ReplayOptions& o) {
    if (o.common.seed.empty()) return Fail(kExitBadArguments, "--seed is needed: the picks belong to one deal");
    // Either the level or the picks may come from standard input, but not both, since the first
    // reader would use it up. Prepare reads the level, so this must be settled before it runs.
    if (std::string error; !StandardInputOnce({o.common.asset, o.picks}, error))
        return Fail(kExitBadArguments, "the level record and the picks: " + error);
    Prepared p;
    int exitCode = kExitOk;
    if (!Prepare(o.common, p, exitCode, 1, "")) return exitCode;
    // Regular files only: a folder or a device such as /dev/zero would never parse or never end;
    // standard input has the same limit.
    std::string text, readError;
    if (!ReadInput(o.picks, text, readError)) return Fail(kExitBadInput, readError);
    const std::string picksName = InputName(o.picks);
    const DealtBoard board = DealLevel(p.setup, p.seed);
    const BoardLayout& layout = *board.layout;
    std::vector<int> picks;
    std::string error;
    // The picks are matched against the dealt layout, so this can only follow DealLevel. A text
    // that cannot be matched ends here as bad input, before any pick is played.
    if (!ReadReplayPicks(text, layout, picks, error))
        return Fail(kExitBadInput, fmt::format("{}: {}", picksName, error));
    std::string why;
    const bool won = ReplayPicks(board, p.setup.config, picks, &why);
    if (o.common.json) {
        nlohmann::ordered_json out{{"won", won}, {"picks", picks.size()}};
        if (!won) out["reason"] = why;
        std::cout << JsonLine(out);
    } else {
        std::cout << fmt::format("{} (seed {}): {} picks, {}\n", InputName(o.common.asset), p.seed, picks.size(),
                                 won ? "won" : "not won: " + why);
    }
    // Picks that do not win share the exit code of unreadable input, but only after the result has
    // been printed; the "won" field or the text line tells the two cases apart.
    return won ? kExitOk : kExitBadInput;
}

}  // namespace

// Each command's options live in a shared object that its callback also holds. CLI11 writes into
// that object and runs the callback while parsing, after this function has returned, so locals
// would be gone by then. The context is held by reference and must outlive the parse.
void RegisterGameplayCommands(CLI::App& app, ToolContext& context) {
    auto deal = std::make_shared<CommonOptions>();
    CLI::App* dealCmd = app.add_subcommand(
        "deal", "Deal a level's board as the game does and list its tiles (board order, empty cells left out)");
    AddCommon(dealCmd, *deal);
    dealCmd->callback([deal, &context] { context.exitCode = RunDeal(*deal); });

    auto sim = std::make_shared<SimulateOptions>();
    // The command lists show the first sentence; the rest is the command's own help.
    CLI::App* simCmd = app.add_subcommand(
        "simulate", "Play a level many times with a bot and report wins, losses, picks and help-item uses");
    simCmd->footer(
        "Plays run on the rules model. Play i uses seed S + i (the board `deal --seed S+i` prints; S + runs - 1 must "
        "stay within 4294967295). A progress line is "
        "shown on standard error when it is a terminal.\nPolicies: careful (default) taps the "
        "tiles that complete a triple whenever they are all pickable and fit the bar (all at once); otherwise, with "
        "--help-items and at most 3 free slots, a hint, then a shuffle, then an undo at the last free slot; otherwise "
        "the "
        "pickable tile whose type has the most tiles in the bar and pickable; every other move waits until the bar has "
        "settled. casual[:RATE] taps one tile a frame: with the mistake rate (default 0.15) any pickable tile, "
        "otherwise "
        "a safe pickable tile of a kind already in the bar, else any safe one. Frames are 0.4 s long (one flight).");
    AddCommon(simCmd, sim->common);
    // The parser insists that the option is present but not on its value, so "--runs 0" still
    // reaches the check in RunSimulate.
    simCmd->add_option("--runs", sim->runs, "Number of plays")->required();
    simCmd->add_option("--threads", sim->threads, std::string("Threads to play on ") + kThreadsHelp);
    simCmd->add_option("--policy", sim->policy, "The bot: careful, casual or casual:RATE")->capture_default_str();
    simCmd->add_flag("--help-items", sim->helpItems,
                     "Start every play with 4 undo, hint and shuffle items and use them");
    simCmd->callback([sim, &context] { context.exitCode = RunSimulate(*sim); });

    auto solve = std::make_shared<SolveOptionsCli>();
    CLI::App* solveCmd = app.add_subcommand(
        "solve", "Decide whether a dealt board can be cleared without help items, and print the winning picks");
    solveCmd->footer(
        "The board must be cleared within the bar's 7 slots (8 with --extra-cell). The solver knows the "
        "types of every tile, the covered and the question-mark ones too (a player does not). A winnable board prints "
        "its winning picks (replay them with `replay`); \"unwinnable\" is said only after an exhaustive search; at the "
        "limit the answer is \"unknown\". --seed S solves the board `deal --seed S` prints; --deals N solves seeds S "
        ".. "
        "S + N - 1 (all within 0 .. 4294967295) and counts the answers, with a progress line on standard error when "
        "it is a terminal.");
    AddCommon(solveCmd, solve->common);
    solveCmd->add_option("--deals", solve->deals,
                         "Solve this many deals and report the counts (default 0: the one deal, with its picks)");
    solveCmd->add_option("--limit-ms", solve->limitMs, "Time limit per deal in milliseconds")->capture_default_str();
    solveCmd->add_option("--threads", solve->threads, std::string("Threads for --deals ") + kThreadsHelp);
    solveCmd->add_flag("--extra-cell", solve->extraCell, "Solve with the extra cell (8 slots)");
    solveCmd->callback([solve, &context] { context.exitCode = RunSolve(*solve); });

    auto replay = std::make_shared<ReplayOptions>();
    CLI::App* replayCmd = app.add_subcommand("replay", "Play a list of picks and say whether they win the board");
    replayCmd->footer(
        "Picks go through the rules model, each landing before the next, on the board dealt with --seed. PICKS is a "
        "file "
        "(or - for standard input) holding `solve --json` output or its list of picks. Exit status 0 when they win, 1 "
        "when they do not.");
    AddCommon(replayCmd, replay->common);
    replayCmd->add_option("picks", replay->picks, "File of picks (solve --json output), or - for standard input")
        ->required();
    replayCmd->callback([replay, &context] { context.exitCode = RunReplay(*replay); });
}

}  // namespace kestrune::tools
