/*
 * Plays a level with the bot and the solver on a single worker thread and posts the totals to the
 * main-thread queue. Measure raises a shared generation number, stops the previous worker and then
 * starts its own, so two workers never overlap. A posted result calls done only while its
 * generation is still the latest.
 */
#include "tools/editor/LiveDifficulty.h"

#include "gameplay/model/Simulation.h"
#include "gameplay/model/Solver.h"

namespace kestrune::editor {

LiveDifficulty::~LiveDifficulty() { Stop(); }

void LiveDifficulty::Stop() {
    cancel_->store(true);
    if (worker_.joinable()) worker_.join();
    // Lowered only after the join: the next worker shares this flag and would quit at once if it
    // stayed raised.
    cancel_->store(false);
}

void LiveDifficulty::Cancel() {
    // Drops a result already waiting in the queue, which stopping the worker cannot take back.
    ++*generation_;
    Stop();
}

void LiveDifficulty::Measure(LevelInfo level, const ChapterInfo& chapter, const ComboInfo& combo,
                             const Settings& settings, engine::MainThreadQueue& queue,
                             std::function<void(Result)> done) {
    const unsigned generation = ++*generation_;
    Stop();
    auto deliver = [counter = generation_, &queue, done, generation](const Result& r) {
        queue.Post([counter, done, generation, r] {
            if (generation == counter->load()) done(r);
        });
    };
    // The setup is made here (it builds the level's grids); the worker only reads it.
    auto setup = std::make_shared<const LevelSetup>(LevelSetup::Make(level, chapter, combo));
    if (!setup->playable()) {
        Result r;
        r.error = setup->problems.front();
        return deliver(r);
    }
    running_->store(true);
    worker_ = std::thread([setup, settings, deliver, cancel = cancel_, running = running_] {
        Result r;
        const SimulationSummary bot = Simulate(*setup, PlayPolicy{}, 1, settings.botRuns, 1, cancel.get());
        r.runs = bot.runs;
        r.wins = bot.wins;
        SolveOptions options;
        options.limitMs = settings.solverLimitMs;
        options.cancel = cancel.get();
        for (int seed = 1; seed <= settings.solverDeals && !cancel->load(); ++seed) {
            const SolveResult s = Solve(DealLevel(*setup, static_cast<std::uint64_t>(seed)), options);
            // A solve interrupted by the cancel leaves before it is counted, so it can't pass for
            // an unknown deal.
            if (cancel->load()) break;
            ++r.deals;
            if (s.verdict == SolveVerdict::Winnable) ++r.winnable;
            else if (s.verdict == SolveVerdict::Unwinnable) ++r.unwinnable;
            else ++r.unknown;
        }
        running->store(false);
        if (!cancel->load()) deliver(r);
    });
}

}  // namespace kestrune::editor
