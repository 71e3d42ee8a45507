// The editor's slow work (a difficulty search, the live bot and solver figures) runs on a worker
// thread so that painting never waits. One job at a time: a new one, Cancel or the owner going
// away stops the old worker and drops whatever it still posts, so a late answer never lands on
// a level that has changed or an editor that is gone.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/MainThreadQueue.h"

namespace kestrune::editor {

class BackgroundJob {
public:
    // What the work sees of its job. Posts run on the main thread only while the job is current.
    class Context {
    public:
        [[nodiscard]] const std::atomic<bool>* cancel() const { return cancel_.get(); }
        [[nodiscard]] bool cancelled() const { return cancel_->load(); }
        void Post(std::function<void()> fn) const;
        // The job's last word: on the main thread the job stops running, then `fn` (if any) runs.
        void Finish(std::function<void()> fn) const;

    private:
        friend class BackgroundJob;
        engine::MainThreadQueue* queue_ = nullptr;
        unsigned generation_ = 0;
        std::shared_ptr<std::atomic<unsigned>> counter_;
        std::shared_ptr<std::atomic<bool>> cancel_, running_;
    };

    BackgroundJob() = default;
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Stops the job under way, then runs `work` on a new worker thread; the job counts as running
    // until the work's Finish has run on the main thread (or it is cancelled).
    void Start(engine::MainThreadQueue& queue, std::function<void(const Context&)> work);
    // Stops the job under way and answers at once, through the queue, without a worker.
    void Answer(engine::MainThreadQueue& queue, std::function<void()> fn);
    void Cancel();
    [[nodiscard]] bool running() const { return running_->load(); }

private:
    Context Begin(engine::MainThreadQueue& queue);
    void Stop();

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
    // Shared with the posted work, which may run after this object is gone.
    std::shared_ptr<std::atomic<unsigned>> generation_ = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace kestrune::editor
