// The editor's worker jobs: what a job posts reaches the main thread only while it is current.
// An owner that goes away with a result still queued must not have it delivered: the editor's
// callbacks may reach the level the owner belonged to.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "tools/editor/BackgroundJob.h"

namespace kestrune::editor {
namespace {

// Runs the queue until `done` or a generous deadline (the worker is a real thread).
template <typename Done>
void DrainUntil(engine::MainThreadQueue& queue, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(BackgroundJob, OnlyTheCurrentJobIsHeardAndItRunsUntilItsLastWordIsRead) {
    engine::MainThreadQueue queue;
    std::vector<std::string> heard;
    BackgroundJob job;
    job.Start(queue, [&heard](const BackgroundJob::Context& c) {
        c.Post([&heard] { heard.push_back("old progress"); });
        c.Finish([&heard] { heard.push_back("old result"); });
    });
    job.Start(queue, [&heard](const BackgroundJob::Context& c) {
        c.Post([&heard] { heard.push_back("new progress"); });
        c.Finish([&heard] { heard.push_back("new result"); });
    });
    EXPECT_TRUE(job.running()) << "until its Finish has been read on the main thread";
    DrainUntil(queue, [&] { return !job.running(); });
    EXPECT_EQ(heard, (std::vector<std::string>{"new progress", "new result"}));
}

TEST(BackgroundJob, CancelAndTheOwnerGoingAwayDropWhatIsQueued) {
    struct Case {
        const char* name;
        bool destroy;  // else Cancel
    } cases[] = {{"cancelled", false}, {"owner gone", true}};
    for (const Case& c : cases) {
        engine::MainThreadQueue queue;
        int delivered = 0;
        std::atomic<bool> posted{false};
        std::optional<BackgroundJob> job(std::in_place);
        job->Start(queue, [&](const BackgroundJob::Context& ctx) {
            ctx.Finish([&delivered] { ++delivered; });
            posted = true;
        });
        while (!posted) std::this_thread::yield();  // the answer is in the queue, not yet read
        if (c.destroy) job.reset();
        else job->Cancel();
        queue.Drain();
        EXPECT_EQ(delivered, 0) << c.name;
        if (job) {
            EXPECT_FALSE(job->running()) << c.name;
        }
    }
}

TEST(BackgroundJob, AWorkerSeesCancelAndAnAnswerWithoutWorkerArrivesOnce) {
    engine::MainThreadQueue queue;
    BackgroundJob job;
    std::atomic<bool> started{false}, sawCancel{false};
    job.Start(queue, [&](const BackgroundJob::Context& ctx) {
        started = true;
        while (!ctx.cancelled()) std::this_thread::yield();
        sawCancel = true;
    });
    while (!started) std::this_thread::yield();
    int answers = 0;
    job.Answer(queue, [&answers] { ++answers; });  // stops the worker first
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(job.running());
    queue.Drain();
    queue.Drain();
    EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace kestrune::editor
