#include "tools/data/BotColumns.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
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

// One level's fields from its setup; `warning` set when deals stay undecided. Reads only the
// setup, so levels may be computed on any threads at once.
std::vector<std::string> LevelRow(const LevelSetup& setup, size_t n, const BotColumnOptions& o, std::string& warning) {
    std::vector<std::string> row;
    if (o.botDeals > 0) {
        const SimulationSummary s = Simulate(setup, o.policy, o.seed, o.botDeals, 1);
        row.push_back(fmt::format("{:.3f}", s.winRate()));
        row.push_back(fmt::format("{:.2f}", s.meanPicks()));
    }
    if (o.solverDeals > 0) {
        SolveOptions solve;
        solve.limitMs = o.solverLimitMs;
        solve.maxTile = setup.config.maxTile;
        int winnable = 0, unknown = 0;
        for (int i = 0; i < o.solverDeals; ++i) {
            const SolveVerdict v = Solve(DealLevel(setup, o.seed + static_cast<std::uint64_t>(i)), solve).verdict;
            winnable += v == SolveVerdict::Winnable ? 1 : 0;
            unknown += v == SolveVerdict::Unknown ? 1 : 0;
        }
        row.push_back(fmt::format("{:.3f}", static_cast<double>(winnable) / o.solverDeals));
        if (unknown > 0)
            warning = fmt::format("level {}: {} of {} deals undecided within {} ms (counted as not proven winnable)",
                                  n + 1, unknown, o.solverDeals, o.solverLimitMs);
    }
    return row;
}

}  // namespace

BotColumns ComputeBotColumns(GameInformation& catalogue, const BotColumnOptions& o) {
    const size_t count = catalogue.levelInfos.size();
    const size_t width = (o.botDeals > 0 ? 2 : 0) + (o.solverDeals > 0 ? 1 : 0);
    // The setups first, on this thread: making one rebuilds the level's grids, and a record the
    // catalogue names twice is one object.
    std::vector<std::optional<LevelSetup>> setups(count);
    for (size_t n = 0; n < count; ++n) {
        const std::shared_ptr<LevelInfo>& level = catalogue.levelInfos[n];
        const ChapterInfo* chapter = ChapterOf(catalogue, level);
        if (!level || !level->loadError.empty() || !chapter) continue;
        LevelSetup setup = LevelSetup::Make(*level, *chapter, catalogue.comboInfo);
        if (setup.playable()) setups[n] = std::move(setup);
    }
    // Then the levels are shared out to the threads whole; a level's plays and solves run in
    // order on one thread, so the figures do not depend on the thread count.
    BotColumns out;
    out.rows.assign(count, std::vector<std::string>(width));
    std::vector<std::string> warnings(count);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t n; (n = next.fetch_add(1)) < count;) {
            if (setups[n]) out.rows[n] = LevelRow(*setups[n], n, o, warnings[n]);
            if (o.onLevelDone) o.onLevelDone();
        }
    };
    const size_t threads = std::min(static_cast<size_t>(ThreadCount(o.threads)), std::max<size_t>(count, 1));
    std::vector<std::thread> pool;
    try {
        for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one share the levels left.
    }
    work();
    for (std::thread& t : pool) t.join();
    for (std::string& w : warnings)
        if (!w.empty()) out.warnings.push_back(std::move(w));
    return out;
}

}  // namespace kestrune::datatools
