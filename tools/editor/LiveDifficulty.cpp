/*
 * Measures how hard a level is by playing and solving it on a background job. Measure builds one
 * read-only setup, which the job shares; the job runs the bot plays first, then solves one deal
 * per seed, and passes the totals to `done` through the job's queue.
 */
#include "tools/editor/LiveDifficulty.h"

#include <memory>
#include <utility>

#include "gameplay/model/Simulation.h"
#include "gameplay/model/Solver.h"

namespace kestrune::editor {

void LiveDifficulty::Measure(LevelInfo level, const ChapterInfo& chapter, const ComboInfo& combo,
                             const Settings& settings, engine::MainThreadQueue& queue,
                             std::function<void(Result)> done) {
    // The setup is made here (it builds the level's grids); the worker only reads it.
    auto setup = std::make_shared<const LevelSetup>(LevelSetup::Make(level, chapter, combo));
    // An unplayable level starts no worker, but its error takes the same queue as a result would.
    if (!setup->playable()) {
        Result r;
        r.error = setup->problems.front();
        return job_.Answer(queue, [done = std::move(done), r] { done(r); });
    }
    job_.Start(queue, [setup, settings, done = std::move(done)](const BackgroundJob::Context& job) {
        Result r;
        const SimulationSummary bot = Simulate(*setup, PlayPolicy{}, 1, settings.botRuns, 1, job.cancel());
        r.runs = bot.runs;
        r.wins = bot.wins;
        SolveOptions options;
        options.limitMs = settings.solverLimitMs;
        options.cancel = job.cancel();
        for (int seed = 1; seed <= settings.solverDeals && !job.cancelled(); ++seed) {
            const SolveResult s = Solve(DealLevel(*setup, static_cast<std::uint64_t>(seed)), options);
            // A solve cut short by a cancel must not count as an unknown deal.
            if (job.cancelled()) break;
            ++r.deals;
            if (s.verdict == SolveVerdict::Winnable) ++r.winnable;
            else if (s.verdict == SolveVerdict::Unwinnable) ++r.unwinnable;
            else ++r.unknown;
        }
        const bool cancelled = job.cancelled();
        // Finish is called after a cancel too; only the delivery is skipped.
        job.Finish([done, r, cancelled] {
            if (!cancelled) done(r);
        });
    });
}

}  // namespace kestrune::editor
