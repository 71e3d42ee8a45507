// The figures of the level being drawn that need many plays: the bot's win rate and the share of
// deals the solver proves winnable. They are measured on a worker thread with the rules model
// (no engine), so painting never waits: a new measurement cancels the one under way, and the
// result comes back through the engine's main-thread queue; only the latest one is delivered.
#pragma once

#include <functional>
#include <string>

#include "content/ChapterInfo.h"
#include "content/ComboInfo.h"
#include "content/LevelInfo.h"
#include "engine/core/MainThreadQueue.h"
#include "tools/editor/BackgroundJob.h"

namespace kestrune::editor {

class LiveDifficulty {
public:
    struct Settings {
        int botRuns = 100;          // bot plays (seeds 1 .. botRuns)
        int solverDeals = 20;       // deals the solver decides (seeds 1 .. solverDeals)
        double solverLimitMs = 40;  // per deal; past it the deal counts as unknown
    };
    struct Result {
        int runs = 0, wins = 0;
        int deals = 0, winnable = 0, unwinnable = 0, unknown = 0;
        std::string error;  // empty when measured
        [[nodiscard]] bool ok() const { return error.empty(); }
    };

    // Measures `level` dealt with `chapter`'s tile types; `done` runs on the main thread through
    // `queue`, unless a later Measure or Cancel came first.
    void Measure(LevelInfo level, const ChapterInfo& chapter, const ComboInfo& combo, const Settings& settings,
                 engine::MainThreadQueue& queue, std::function<void(Result)> done);
    void Cancel() { job_.Cancel(); }
    [[nodiscard]] bool running() const { return job_.running(); }

private:
    BackgroundJob job_;
};

}  // namespace kestrune::editor
