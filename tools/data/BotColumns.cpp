#include "tools/data/BotColumns.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "gameplay/model/Simulation.h"
#include "gameplay/model/Solver.h"

namespace kestrune::datatools {

namespace {

// The chapter whose tile types a level is dealt from: the first that lists it, else chapter 0.
const ChapterInfo* ChapterOf(const GameInformation& catalogue, const std::shared_ptr<LevelInfo>& level) {
    for (const ChapterInfo& chapter : catalogue.chapterInfos)
        if (std::find(chapter.levelInfos.begin(), chapter.levelInfos.end(), level) != chapter.levelInfos.end())
            return &chapter;
    return catalogue.chapterInfos.empty() ? nullptr : &catalogue.chapterInfos.front();
}

int ThreadCount(int asked) {
    if (asked > 0) return asked;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

struct SolverCount {
    int winnable = 0;
    int unknown = 0;
};

// Solves deals seed .. seed + deals - 1 on `threads` threads; each deal is independent.
SolverCount SolveDeals(const LevelSetup& setup, const BotColumnOptions& o) {
    std::atomic<int> next{0}, winnable{0}, unknown{0};
    auto work = [&] {
        SolveOptions solve;
        solve.limitMs = o.solverLimitMs;
        solve.maxTile = setup.config.maxTile;
        for (int i; (i = next.fetch_add(1)) < o.solverDeals;) {
            const DealtBoard board = DealLevel(setup, o.seed + static_cast<std::uint64_t>(i));
            const SolveVerdict v = Solve(board, solve).verdict;
            if (v == SolveVerdict::Winnable) ++winnable;
            else if (v == SolveVerdict::Unknown) ++unknown;
        }
    };
    const int n = std::min(ThreadCount(o.threads), o.solverDeals);
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return {winnable.load(), unknown.load()};
}

}  // namespace

BotColumns ComputeBotColumns(GameInformation& catalogue, const BotColumnOptions& o) {
    BotColumns out;
    const size_t width = (o.botDeals > 0 ? 2 : 0) + (o.solverDeals > 0 ? 1 : 0);
    for (size_t n = 0; n < catalogue.levelInfos.size(); ++n) {
        const std::shared_ptr<LevelInfo>& level = catalogue.levelInfos[n];
        const ChapterInfo* chapter = ChapterOf(catalogue, level);
        std::vector<std::string> row;
        if (!level || !level->loadError.empty() || !chapter) {
            out.rows.emplace_back(width);
            continue;
        }
        const LevelSetup setup = LevelSetup::Make(*level, *chapter, catalogue.comboInfo);
        if (!setup.playable()) {
            out.rows.emplace_back(width);
            continue;
        }
        if (o.botDeals > 0) {
            const SimulationSummary s = Simulate(setup, o.policy, o.seed, o.botDeals, o.threads);
            row.push_back(fmt::format("{:.3f}", s.winRate()));
            row.push_back(fmt::format("{:.2f}", s.meanPicks()));
        }
        if (o.solverDeals > 0) {
            const SolverCount c = SolveDeals(setup, o);
            row.push_back(fmt::format("{:.3f}", static_cast<double>(c.winnable) / o.solverDeals));
            if (c.unknown > 0)
                out.warnings.push_back(fmt::format("level {}: {} of {} deals undecided within {} ms (counted as not proven "
                                                   "winnable)",
                                                   n + 1, c.unknown, o.solverDeals, o.solverLimitMs));
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace kestrune::datatools
