// deal / simulate: both build the level in a headless game (GameplaySimulator) through the real
// board builder, tiles, slot bar and game controller.
#include "tools/GameplayCommands.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/GameInformation.h"
#include "content/LevelInfo.h"
#include "engine/core/Random.h"
#include "gameplay/GameplaySimulator.h"

namespace kestrune::tools {

namespace {

struct CommonOptions {
    std::string asset;
    std::string root = ".";
    int chapter = 0;
    long long seed = -1;
    bool json = false;
};

struct SimulateOptions {
    CommonOptions common;
    int runs = 0;
    bool helpItems = false;
};

void AddCommon(CLI::App* cmd, CommonOptions& o) {
    cmd->add_option("levelinfo", o.asset, "Level record (LevelInfo{N}.asset), relative to --root unless absolute")
        ->required();
    cmd->add_option("--root", o.root, "Project folder holding Assets/")->capture_default_str();
    cmd->add_option("--chapter", o.chapter, "Chapter whose tile types are dealt (0-based)")->capture_default_str();
    cmd->add_option("--seed", o.seed, "Seed of the random generator (default: from the device)");
    cmd->add_flag("--json", o.json, "Print one JSON object");
}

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

// Loads the catalogue and the level; on failure sets the exit code and returns null.
std::shared_ptr<LevelInfo> Prepare(const CommonOptions& o, GameplaySimulator& sim, GameplaySimulator::Options& play,
                                   int& exitCode) {
    if (!sim.ok()) {
        exitCode = Fail(kExitBadInput, fmt::format("{}: the catalogue could not be read (see above)",
                                                   (std::filesystem::path(o.root) / GameInformation::cataloguePath).string()));
        return nullptr;
    }
    const int chapters = static_cast<int>(sim.catalogue().chapterInfos.size());
    if (o.chapter < 0 || o.chapter >= chapters) {
        exitCode = Fail(kExitBadArguments, fmt::format("--chapter {} is not a chapter (the catalogue has {})", o.chapter, chapters));
        return nullptr;
    }
    LevelInfo::LoadResult loaded = LevelInfo::LoadFromAsset(o.root, o.asset);
    if (!loaded.ok()) {
        exitCode = Fail(kExitBadInput, loaded.error);
        return nullptr;
    }
    for (const std::string& w : loaded.warnings) Warn(w);
    play.chapter = o.chapter;
    // A tutorial map is dealt and played as the tutorial does it.
    const auto& maps = sim.catalogue().tutorialMapInfos;
    for (size_t i = 0; i < maps.size() && i < 2; ++i)
        if (maps[i] && SamePath(o.root, maps[i]->assetPath, o.asset)) play.tutorialMap = static_cast<int>(i);
    if (o.seed >= 0) engine::Random::Seed(static_cast<std::uint32_t>(o.seed));
    else engine::Random::SeedFromDevice();
    return loaded.level;
}

int RunDeal(const CommonOptions& o) {
    GameplaySimulator sim(o.root);
    GameplaySimulator::Options play;
    int exitCode = kExitOk;
    std::shared_ptr<LevelInfo> level = Prepare(o, sim, play, exitCode);
    if (!level) return exitCode;
    const GameplaySimulator::Deal deal = sim.DealLevel(level, play);
    if (level->tileCount % 3 != 0)
        return Fail(kExitBadInput, fmt::format("{}: {} tiles, not a multiple of 3: no board is dealt", o.asset, level->tileCount));
    if (o.json) {
        nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
        for (const auto& t : deal.tiles)
            tiles.push_back({{"layer", t.layer},
                             {"pos", {t.pos.x, t.pos.y}},
                             {"type", t.type},
                             {"unknown", t.unknown},
                             {"state", std::string(TileStateName(t.state))}});
        nlohmann::ordered_json out;
        out["tiles"] = std::move(tiles);
        std::cout << out.dump() << '\n';
    } else {
        std::cout << fmt::format("{}: {} tiles on {} layers\n", o.asset, deal.tiles.size(), level->layerCount);
        for (const auto& t : deal.tiles)
            std::cout << fmt::format("layer {} ({}, {}) type {}{} {}\n", t.layer, t.pos.x, t.pos.y, t.type,
                                     t.unknown ? " ?" : "", TileStateName(t.state));
    }
    if (!deal.problems.empty())
        return Fail(kExitBadInput, fmt::format("{}: the level breaks a deal limit: {}", o.asset, deal.problems.front()));
    return kExitOk;
}

int RunSimulate(const SimulateOptions& o) {
    if (o.runs < 1) return Fail(kExitBadArguments, "--runs must be at least 1");
    GameplaySimulator sim(o.common.root);
    GameplaySimulator::Options play;
    play.useHelpItems = o.helpItems;
    int exitCode = kExitOk;
    std::shared_ptr<LevelInfo> level = Prepare(o.common, sim, play, exitCode);
    if (!level) return exitCode;
    if (level->tileCount % 3 != 0)
        return Fail(kExitBadInput, fmt::format("{}: {} tiles, not a multiple of 3: the level cannot be played", o.common.asset,
                                               level->tileCount));
    int wins = 0, losses = 0, stuck = 0;
    double picks = 0, undos = 0, hints = 0, shuffles = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < o.runs; ++i) {
        const GameplaySimulator::Run run = sim.Play(level, play);
        wins += run.won ? 1 : 0;
        losses += run.lost ? 1 : 0;
        stuck += run.stuck ? 1 : 0;
        picks += run.picks;
        undos += run.undos;
        hints += run.hints;
        shuffles += run.shuffles;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double n = o.runs;
    const double perSecond = seconds > 0 ? n / seconds : 0;
    if (o.common.json) {
        nlohmann::ordered_json out{{"level", o.common.asset},   {"runs", o.runs},
                                   {"wins", wins},              {"losses", losses},
                                   {"stuck", stuck},            {"averagePicks", picks / n},
                                   {"averageUndos", undos / n}, {"averageHints", hints / n},
                                   {"averageShuffles", shuffles / n}, {"playsPerSecond", perSecond}};
        std::cout << out.dump() << '\n';
    } else {
        std::cout << fmt::format("{}: {} plays, {} won, {} lost{}\n", o.common.asset, o.runs, wins, losses,
                                 stuck ? fmt::format(", {} stuck", stuck) : "");
        std::cout << fmt::format("average picks {:.1f}, undos {:.2f}, hints {:.2f}, shuffles {:.2f}\n", picks / n, undos / n,
                                 hints / n, shuffles / n);
        std::cout << fmt::format("{:.0f} plays per second\n", perSecond);
    }
    return kExitOk;
}

}  // namespace

void RegisterGameplayCommands(CLI::App& app, ToolContext& context) {
    auto deal = std::make_shared<CommonOptions>();
    CLI::App* dealCmd = app.add_subcommand(
        "deal", "Deal a level's board as the game does and list its tiles (creation order, empty cells left out)");
    AddCommon(dealCmd, *deal);
    dealCmd->callback([deal, &context] { context.exitCode = RunDeal(*deal); });

    auto sim = std::make_shared<SimulateOptions>();
    CLI::App* simCmd = app.add_subcommand(
        "simulate",
        "Play a level many times with the bot through the game's own components and report wins, losses, picks, help-item "
        "uses and plays per second.\nBot: taps the tiles that complete a triple whenever they are all pickable and fit the "
        "bar (all of them at once); otherwise, with --help-items and at most 3 free slots, a hint, then a shuffle, then an "
        "undo at the last free slot; otherwise the pickable tile whose type has the most tiles in the bar and pickable. "
        "Every other move waits until the bar has settled; frames are 0.4 s long (one flight).");
    AddCommon(simCmd, sim->common);
    simCmd->add_option("--runs", sim->runs, "Number of plays")->required();
    simCmd->add_flag("--help-items", sim->helpItems, "Start every play with 4 undo, hint and shuffle items and use them");
    simCmd->callback([sim, &context] { context.exitCode = RunSimulate(*sim); });
}

}  // namespace kestrune::tools
