// The editor's "Generate for difficulty": the difficulty search (DifficultySearch.h) on a worker
// thread, so the editor keeps drawing while it runs. Progress and the result come back through
// the engine's main-thread queue; a new search or Cancel drops whatever the old one still posts,
// and destroying the object stops the worker before it returns.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "content/ChapterInfo.h"
#include "content/ComboInfo.h"
#include "engine/core/MainThreadQueue.h"
#include "tools/editor/DifficultySearch.h"

namespace kestrune::editor {

class DifficultyGeneration {
public:
    DifficultyGeneration() = default;
    ~DifficultyGeneration();
    DifficultyGeneration(const DifficultyGeneration&) = delete;
    DifficultyGeneration& operator=(const DifficultyGeneration&) = delete;

    // `progress` and `done` run on the main thread through `queue`. A search whose settings
    // cannot be searched reports at once (done with the result's error set).
    void Start(const DifficultySearchSettings& settings, const ChapterInfo& chapter, const ComboInfo& combo,
               engine::MainThreadQueue& queue, std::function<void(const DifficultySearchProgress&)> progress,
               std::function<void(const DifficultySearchResult&)> done);
    void Cancel();
    [[nodiscard]] bool running() const { return running_->load(); }

private:
    void Stop();

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
    // Shared with the posted work, which may run after this object is gone.
    std::shared_ptr<std::atomic<unsigned>> generation_ = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace kestrune::editor
