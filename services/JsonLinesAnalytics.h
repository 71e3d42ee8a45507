// An analytics service that writes its events to a file, one JSON object a line:
//   {"time": "2026-12-24T06:32:06.123Z", "name": "gameendchapter1_level5", "params": {},
//    "id": "6f1c0e9a3b7d45e2a1c9f0b8d7e6a5c4"}
// (time in UTC, parameters as text, in their order, and a random 128-bit id of the event). The
// design tools read these files and the upload sends them on, so the line format stays as it is;
// the id lets a server count an event sent twice once.
//
// LogEvent only puts the event in a bounded queue (the main thread never waits for the disk);
// a writer thread of the service writes the queue out a few times a second and rotates the file
// at a size limit: "analytics-mobile.jsonl" becomes "analytics-mobile.1.jsonl", and so on up to
// the number of files kept. Where no thread can be had (the single-threaded browser build, whose
// files are in memory) each event is written as it is logged. When the queue is full (the disk far behind), the newest events are
// dropped and counted, never waited for.
//
// Every append starts on a fresh line. A file that ends in the middle of a line (a run stopped
// while writing it, a full disk) has that torn line moved to "<file>.torn" (one torn line a
// line, never read as events) before the next event is written, so no event is joined to it
// and nothing is lost; the readers and the uploader see only whole events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/AnalyticsService.h"

namespace kestrune {

class JsonLinesAnalytics : public AnalyticsService {
public:
    static constexpr std::size_t kDefaultQueueCapacity = 4096;

    struct Options {
        std::size_t fileLimitBytes = 1u << 20;
        int filesKept = 3;  // rotated files besides the current one
        std::size_t queueCapacity = kDefaultQueueCapacity;
        std::chrono::milliseconds writeInterval{250};
        // Called on the writer thread after each write with the number of events written (the
        // upload wakes early when a batch's worth is waiting).
        std::function<void(std::size_t)> onWritten;
    };

    JsonLinesAnalytics(std::filesystem::path file, Options options);
    ~JsonLinesAnalytics() override;  // writes what is queued, then ends the writer
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void LogEvent(const std::string& eventName, const AnalyticsParameters* parameters) override;
    // Waits until everything logged so far is written (tests, the end of a run).
    void Flush();
    [[nodiscard]] std::uint64_t droppedEvents() const;
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // One line of the file (without its newline).
    [[nodiscard]] static std::string FormatLine(std::chrono::system_clock::time_point time, const std::string& name,
                                                const AnalyticsParameters* parameters, const std::string& id);
    // "2026-12-24T06:32:06.123Z".
    [[nodiscard]] static std::string IsoUtc(std::chrono::system_clock::time_point time);
    // Where torn lines are set aside: "x.jsonl" → "x.jsonl.torn".
    [[nodiscard]] static std::filesystem::path TornLinesName(const std::filesystem::path& file);
    // The name of rotated file number `n` (1 is the newest): "x.jsonl" → "x.<n>.jsonl".
    [[nodiscard]] static std::filesystem::path RotatedName(const std::filesystem::path& file, int n);

private:
    struct Pending {
        std::chrono::system_clock::time_point time;
        std::string name;
        std::optional<AnalyticsParameters> parameters;
    };
    void Run();
    void Write(std::vector<Pending>& batch);
    // Sets a torn last line of the open file aside (see above); returns the file's size after.
    std::uintmax_t StartOnAFreshLine(int fd, std::uintmax_t size);
    void Rotate();
    // 32 hex digits from the writer's generator.
    std::string NewId();

    std::filesystem::path file_;
    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<Pending> queue_;
    std::uint64_t logged_ = 0;
    std::uint64_t done_ = 0;
    std::uint64_t dropped_ = 0;
    bool stopping_ = false;
    bool flushWanted_ = false;
    bool reportedWriteError_ = false;
    std::mt19937_64 ids_;  // the writer's
    std::thread writer_;
};

}  // namespace kestrune
