/*
 * Collects callbacks from any thread and runs them in posting order on the draining thread, with
 * the mutex released so that callbacks may post more work.
 */
#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

void MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        running_.swap(pending_);
    }
    // A callback must not call Drain: with new work pending, that would swap the list being
    // walked.
    for (auto& work : running_) {
        // Caught per callback, so one that throws does not stop the rest.
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error("Main-thread work failed: {}", e.what());
        } catch (...) {
            Log::Error("Main-thread work failed with an unknown exception");
        }
    }
    running_.clear();  // keeps capacity: an idle frame allocates nothing
}

}  // namespace engine
