// Sends the players' events to a ClickHouse server, from a worker thread of its own: the events
// of one analytics stream (the game sends every event to each of its analytics services, so one
// stream holds them all once), in batches of up to 500, every 30 s or as soon as a batch's worth
// has been written, gzip-compressed, and at quit once more within a short bound.
//
// The stream's files are the durable queue and the cursor beside them (AnalyticsStream) says
// what the server has taken: the cursor is stored atomically only after the server said yes, so
// a kill, a crash or a week offline loses nothing, and an event is sent twice only when the kill
// fell between the server's yes and the cursor's save, in which case the server's queries count
// its id once. A failed batch is tried again after 2 s, then 4, 8, ... up to 10 minutes, each
// wait drawn ±20 % so that players who lost the server together do not come back together; the
// first failure of a run and the recovery are logged, the retries in between are not.
//
// Nothing here runs on the main thread but the few calls below, which only set flags and wake
// the worker: a slow or dead server costs the game nothing but the upload. With sharing off
// nothing is sent and the queue is dropped (the cursor moves to the end of what is written).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "services/AnalyticsStream.h"
#include "services/ClickHouseClient.h"

namespace kestrune {

class AnalyticsUpload {
public:
    struct Options {
        std::string url;             // the server's HTTP interface
        std::filesystem::path file;  // the stream's newest file ("analytics-mobile.jsonl")
        std::string version;
        std::string installId;
        std::size_t batchEvents = 500;
        std::chrono::milliseconds interval{30000};
        // The first round waits so that a start's own work is not slowed by it.
        std::chrono::milliseconds firstDelay{5000};
        std::chrono::milliseconds retryFirst{2000};
        std::chrono::milliseconds retryMax{600000};
        double requestTimeoutSeconds = 10;
        // Finish's bound for what it still sends.
        std::chrono::milliseconds quitBound{1000};
        // Tests: called on the worker between the server's yes and the cursor's save.
        std::function<void()> afterAccepted;
    };
    struct Stats {
        std::uint64_t batches = 0;  // taken by the server
        std::uint64_t events = 0;
        std::uint64_t failures = 0;
        std::string lastError;
    };

    explicit AnalyticsUpload(Options options);
    ~AnalyticsUpload();  // Finish()
    AnalyticsUpload(const AnalyticsUpload&) = delete;
    AnalyticsUpload& operator=(const AnalyticsUpload&) = delete;

    // Starts the worker (once).
    void Start();
    // Any thread. Off drops the queue at once and whatever is written while off; on sends the
    // events logged from this moment on (their time is what tells, so the writer need not be
    // done with the ones before).
    void SetSharing(bool on);
    // Any thread (the analytics writer): `events` more are in the files.
    void NotifyWritten(std::size_t events);
    // Sends what it can within the quit bound (nothing when the last try failed: the server is
    // not there, the events wait for the next run), then ends the worker. Waits at most about
    // the bound and a second.
    void Finish();

    [[nodiscard]] Stats stats() const;
    [[nodiscard]] const Options& options() const { return options_; }

private:
    enum class Outcome { Nothing, Sent, SentFull, Failed, Cancelled };
    void Run();
    Outcome Round(double timeoutSeconds, const std::atomic<bool>* cancel);
    void Drop();
    // Moves the cursor past the events logged before `isoTime`.
    void DropBefore(const std::string& isoTime);
    void SaveCursor(const AnalyticsStream::Cursor& cursor);
    std::chrono::steady_clock::duration NextRetry();

    Options options_;
    AnalyticsStream stream_;
    ClickHouseClient server_;
    std::filesystem::path cursorFile_;
    AnalyticsStream::Cursor cursor_;   // the worker's
    std::mt19937 jitter_;              // the worker's
    std::chrono::milliseconds retry_;  // the worker's
    bool failing_ = false;             // the worker's: the last round failed
    bool reportedCursorError_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool sharing_ = true;
    bool sharingChanged_ = false;
    std::chrono::system_clock::time_point sharingSince_;
    std::size_t written_ = 0;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point finishBy_;
    Stats stats_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace kestrune
