// The bot's win rate of the level being drawn, measured off the main thread so painting never
// waits: the level is written to a scratch folder and `kestrune-tools simulate` plays it in a
// child process (the game's engine runs one at a time in a process, so the bot cannot share the
// editor's). A new measurement cancels the one under way (its process is killed); the result
// comes back through the engine's main-thread queue, and only the latest one is delivered.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "content/LevelInfo.h"
#include "engine/core/MainThreadQueue.h"

namespace kestrune::editor {

class LiveDifficulty {
public:
    struct Result {
        int runs = 0, wins = 0;
        std::string error;  // empty when measured
        [[nodiscard]] bool ok() const { return error.empty(); }
    };

    explicit LiveDifficulty(std::filesystem::path toolsBinary) : tools_(std::move(toolsBinary)) {}
    ~LiveDifficulty();
    LiveDifficulty(const LiveDifficulty&) = delete;
    LiveDifficulty& operator=(const LiveDifficulty&) = delete;

    // kestrune-tools beside the running program (or in ../tools/ of a build tree); empty if none.
    [[nodiscard]] static std::filesystem::path FindToolsBinary();

    // Plays `level` `runs` times with the bot (tile types of chapter 0 under `contentRoot`);
    // `done` runs on the main thread through `queue`, unless a later Measure or Cancel came first.
    void Measure(const LevelInfo& level, const std::filesystem::path& contentRoot, int runs,
                 engine::MainThreadQueue& queue, std::function<void(Result)> done);
    void Cancel();
    [[nodiscard]] bool running() const { return running_.load(); }

private:
    void Stop();

    std::filesystem::path tools_;
    std::filesystem::path scratch_;
    std::thread worker_;
    std::atomic<int> child_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> running_{false};
    // Shared with the posted results, which may run after this object is gone.
    std::shared_ptr<std::atomic<unsigned>> generation_ = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace kestrune::editor
