// Work posted from any thread, run on the main thread once per frame (after the tweens).
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs everything posted before the call; work posted while draining waits for the next frame.
    void Drain();
    [[nodiscard]] bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
