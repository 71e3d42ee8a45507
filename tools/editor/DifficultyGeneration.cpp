#include "tools/editor/DifficultyGeneration.h"

namespace kestrune::editor {

DifficultyGeneration::~DifficultyGeneration() {
    ++*generation_;
    Stop();
}

void DifficultyGeneration::Stop() {
    cancel_->store(true);
    if (worker_.joinable()) worker_.join();
    cancel_->store(false);
    running_->store(false);
}

void DifficultyGeneration::Cancel() {
    ++*generation_;
    Stop();
}

void DifficultyGeneration::Start(const DifficultySearchSettings& settings, const ChapterInfo& chapter,
                                 const ComboInfo& combo, engine::MainThreadQueue& queue,
                                 std::function<void(const DifficultySearchProgress&)> progress,
                                 std::function<void(const DifficultySearchResult&)> done) {
    const unsigned generation = ++*generation_;
    Stop();
    running_->store(true);
    // The worker owns copies of everything it reads: the editor may change its own at any time.
    worker_ = std::thread([settings, chapter, combo, &queue, progress = std::move(progress), done = std::move(done),
                           generation, counter = generation_, cancel = cancel_, running = running_] {
        auto current = [counter, generation] { return counter->load() == generation; };
        const DifficultySearchResult r =
            SearchForDifficulty(settings, chapter, combo, cancel.get(), [&](const DifficultySearchProgress& p) {
                queue.Post([current, progress, p] {
                    if (current() && progress) progress(p);
                });
            });
        const bool cancelled = cancel->load();
        queue.Post([current, done, r, running, cancelled] {
            if (!current()) return;
            running->store(false);
            if (!cancelled && done) done(r);
        });
    });
}

}  // namespace kestrune::editor
