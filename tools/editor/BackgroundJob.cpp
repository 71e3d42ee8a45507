/*
 * Keeps one worker thread at a time and uses a shared generation number to tell current posts from
 * stale ones. Start and Answer both pass through Begin, which raises the number and joins the old
 * worker before anything new begins.
 */
#include "tools/editor/BackgroundJob.h"

#include <utility>

namespace kestrune::editor {

void BackgroundJob::Context::Post(std::function<void()> fn) const {
    queue_->Post([counter = counter_, generation = generation_, fn = std::move(fn)] {
        // Compared when the queue runs the closure, not when it is posted, so posts already
        // waiting are dropped too.
        if (counter->load() == generation && fn) fn();
    });
}

void BackgroundJob::Context::Finish(std::function<void()> fn) const {
    queue_->Post([counter = counter_, generation = generation_, running = running_, fn = std::move(fn)] {
        if (counter->load() != generation) return;
        running->store(false);
        if (fn) fn();
    });
}

BackgroundJob::~BackgroundJob() { Cancel(); }

void BackgroundJob::Stop() {
    cancel_->store(true);
    if (worker_.joinable()) worker_.join();
    // Lowered only after the join, or the old worker could miss the request.
    cancel_->store(false);
    running_->store(false);
}

void BackgroundJob::Cancel() {
    ++*generation_;
    Stop();
}

BackgroundJob::Context BackgroundJob::Begin(engine::MainThreadQueue& queue) {
    Context context;
    context.queue_ = &queue;
    // Raised before Stop, so whatever the old worker posts while being joined is already stale.
    context.generation_ = ++*generation_;
    context.counter_ = generation_;
    context.running_ = running_;
    context.cancel_ = cancel_;
    Stop();
    return context;
}

void BackgroundJob::Start(engine::MainThreadQueue& queue, std::function<void(const Context&)> work) {
    Context context = Begin(queue);
    running_->store(true);
    worker_ = std::thread([context, work = std::move(work)] { work(context); });
}

void BackgroundJob::Answer(engine::MainThreadQueue& queue, std::function<void()> fn) {
    Begin(queue).Post(std::move(fn));
}

}  // namespace kestrune::editor
