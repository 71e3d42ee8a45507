// The editor's "Generate for difficulty": the difficulty search (DifficultySearch.h) on a worker
// thread, so the editor keeps drawing while it runs. Progress and the result come back through
// the engine's main-thread queue; a new search or Cancel drops whatever the old one still posts,
// and destroying the object stops the worker before it returns.
#pragma once

#include <functional>

#include "content/ChapterInfo.h"
#include "content/ComboInfo.h"
#include "engine/core/MainThreadQueue.h"
#include "tools/editor/BackgroundJob.h"
#include "tools/editor/DifficultySearch.h"

namespace kestrune::editor {

class DifficultyGeneration {
public:
    // `progress` and `done` run on the main thread through `queue`. A search whose settings
    // cannot be searched reports at once (done with the result's error set).
    void Start(const DifficultySearchSettings& settings, const ChapterInfo& chapter, const ComboInfo& combo,
               engine::MainThreadQueue& queue, std::function<void(const DifficultySearchProgress&)> progress,
               std::function<void(const DifficultySearchResult&)> done);
    void Cancel() { job_.Cancel(); }
    [[nodiscard]] bool running() const { return job_.running(); }

private:
    BackgroundJob job_;
};

}  // namespace kestrune::editor
