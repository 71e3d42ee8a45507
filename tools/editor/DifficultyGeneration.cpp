/*
 * Connects the difficulty search to a BackgroundJob: the search runs on the worker, and each
 * progress report and the final result return as closures on the main-thread queue.
 */
#include "tools/editor/DifficultyGeneration.h"

#include <utility>

namespace kestrune::editor {

void DifficultyGeneration::Start(const DifficultySearchSettings& settings, const ChapterInfo& chapter,
                                 const ComboInfo& combo, engine::MainThreadQueue& queue,
                                 std::function<void(const DifficultySearchProgress&)> progress,
                                 std::function<void(const DifficultySearchResult&)> done) {
    // The worker owns copies of everything it reads: the editor may change its own at any time.
    job_.Start(queue, [settings, chapter, combo, progress = std::move(progress),
                       done = std::move(done)](const BackgroundJob::Context& job) {
        const DifficultySearchResult r =
            SearchForDifficulty(settings, chapter, combo, job.cancel(), [&](const DifficultySearchProgress& p) {
                // Copies p, which is a reference into the search and may be gone when the queue
                // runs this.
                job.Post([progress, p] {
                    if (progress) progress(p);
                });
            });
        // Read on the worker, because Stop lowers the shared flag again after joining it.
        const bool cancelled = job.cancelled();
        job.Finish([done, r, cancelled] {
            if (!cancelled && done) done(r);
        });
    });
}

}  // namespace kestrune::editor
