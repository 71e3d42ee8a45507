// The players' events to a ClickHouse server (see AnalyticsUpload.h).
#include "services/AnalyticsUpload.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "services/JsonLinesAnalytics.h"

namespace kestrune {

using Clock = std::chrono::steady_clock;

// Moves events from the stream's files to the server on one worker thread. Run sleeps until the
// interval, a full batch, a sharing switch or the stop, and then either sends one batch through
// Round or moves the cursor on without sending through Drop or DropBefore. The calls from other
// threads change flags under `mutex_` and wake the worker. The cursor, the retry wait and
// `failing_` are used by the worker alone and need no lock. Finish ends the worker and waits for
// it.
AnalyticsUpload::AnalyticsUpload(Options options)
    : options_(std::move(options)),
      stream_(options_.file),
      server_(options_.url),
      cursorFile_(AnalyticsStream::CursorFileOf(options_.file)),
      jitter_(std::random_device{}()),
      retry_(options_.retryFirst) {
    // At 0 the wait in Run would find its condition met at every turn, and the worker would spin.
    options_.batchEvents = std::max<std::size_t>(options_.batchEvents, 1);
}

AnalyticsUpload::~AnalyticsUpload() { Finish(); }

void AnalyticsUpload::Start() {
    std::lock_guard lock(mutex_);
    // Does nothing when the worker already runs, or once Finish has been called: a thread started
    // then would have nobody to join it.
    if (worker_.joinable() || stopping_) return;
    worker_ = std::thread([this] { Run(); });
}

void AnalyticsUpload::SetSharing(bool on) {
    {
        std::lock_guard lock(mutex_);
        if (sharing_ == on) return;
        sharing_ = on;
        sharingChanged_ = true;
        // The time is taken under the same lock as the flag, so the worker sees the two together.
        // Setting the value it already has returns earlier and leaves the time alone.
        sharingSince_ = std::chrono::system_clock::now();
    }
    wake_.notify_one();
}

void AnalyticsUpload::NotifyWritten(std::size_t events) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        written_ += events;
        wake = written_ >= options_.batchEvents;
    }
    if (wake) wake_.notify_one();
}

// The first call does the work; later ones, the destructor's included, return at once. The
// deadline is set in the same locked step as `stopping_`, so a worker that sees the stop also sees
// the deadline.
void AnalyticsUpload::Finish() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        finishBy_ = Clock::now() + options_.quitBound;
    }
    // A request under way gives up; the last rounds then run within the bound.
    cancel_ = true;
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

AnalyticsUpload::Stats AnalyticsUpload::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void AnalyticsUpload::SaveCursor(const AnalyticsStream::Cursor& cursor) {
    // Memory moves on first, whether or not the file can be written, so this run does not send the
    // same events again.
    cursor_ = cursor;
    std::string error;
    if (AnalyticsStream::SaveCursor(cursorFile_, cursor, error)) return;
    // The upload goes on from memory; a later run may send these events again, counted once.
    if (!std::exchange(reportedCursorError_, true))
        engine::Log::Warning("Analytics upload: the position is not stored: {}", error);
}

// Returns the present wait with its spread and doubles the base for the next one: 2 s gives 1.6 to
// 2.4 s, then 4 s gives 3.2 to 4.8 s. The cap applies before the spread, so at 600 s a wait can
// reach nearly 720 s.
std::chrono::steady_clock::duration AnalyticsUpload::NextRetry() {
    std::uniform_real_distribution<double> spread(0.8, 1.2);
    const auto wait = std::chrono::duration_cast<Clock::duration>(retry_ * spread(jitter_));
    retry_ = std::min(retry_ * 2, options_.retryMax);
    return wait;
}

// Sends at most one batch. It locks `mutex_` for the counters, so it must be called without that
// lock. A failed read of the files and a refused insert both end as Failed.
AnalyticsUpload::Outcome AnalyticsUpload::Round(double timeoutSeconds, const std::atomic<bool>* cancel) {
    AnalyticsStream::Batch batch;
    std::string error;
    if (stream_.ReadAfter(cursor_, options_.batchEvents, batch, error)) {
        if (batch.events.empty()) return Outcome::Nothing;
        std::string rows;
        // An event without a row adds nothing to the text, but the batch's end lies beyond it, so
        // it does not hold up the ones behind it.
        for (const AnalyticsStream::Event& e : batch.events)
            if (auto row = ClickHouseClient::RowOf(e.json, e.id, options_.version, options_.installId))
                rows += *row + "\n";
        if (server_.Insert(rows, timeoutSeconds, cancel, error)) {
            if (options_.afterAccepted) options_.afterAccepted();
            SaveCursor(batch.end);
            {
                std::lock_guard lock(mutex_);
                ++stats_.batches;
                stats_.events += batch.events.size();
            }
            if (std::exchange(failing_, false))
                engine::Log::Info("Analytics upload: {} takes the events again", server_.host());
            retry_ = options_.retryFirst;
            return batch.more ? Outcome::SentFull : Outcome::Sent;
        }
        // A cancelled request is not counted as a failure and leaves `failing_` as it was, so
        // quitting during a request does not by itself rule out the last rounds in Run.
        if (cancel && cancel->load()) return Outcome::Cancelled;
    }
    {
        std::lock_guard lock(mutex_);
        ++stats_.failures;
        stats_.lastError = error;
    }
    if (!std::exchange(failing_, true))
        engine::Log::Warning("Analytics upload: {}; the events wait in the files and are sent later", error);
    return Outcome::Failed;
}

void AnalyticsUpload::Drop() {
    AnalyticsStream::Cursor end;
    std::string error;
    // On an error the cursor stays where it was, and with sharing still off the next interval
    // tries again.
    if (!stream_.End(cursor_, end, error)) {
        engine::Log::Warning("Analytics upload: {}", error);
        return;
    }
    // Spares a file write at each interval when nothing new was logged.
    if (end != cursor_) SaveCursor(end);
}

// Walks on from the cursor and stops at the first event logged at `isoTime` or later. With events
// at 10:00, 10:05 and 10:10 and a limit of 10:05, the cursor ends after the first. Events without
// a time text are passed over like old ones. What was passed before a read error is kept.
void AnalyticsUpload::DropBefore(const std::string& isoTime) {
    AnalyticsStream::Cursor cursor = cursor_;
    for (;;) {
        AnalyticsStream::Batch batch;
        std::string error;
        if (!stream_.ReadAfter(cursor, 4096, batch, error)) {
            engine::Log::Warning("Analytics upload: {}", error);
            break;
        }
        for (const AnalyticsStream::Event& e : batch.events) {
            // The files' times have one form, so they compare as text.
            const auto time = e.json.find("time");
            if (time != e.json.end() && time->is_string() && time->get_ref<const std::string&>() >= isoTime) {
                // Leaves the outer loop too, which would otherwise fetch the next batch and go on
                // past the event just found.
                batch.more = false;
                break;
            }
            cursor = {e.id, e.end};
        }
        if (!batch.more) break;
    }
    if (cursor != cursor_) SaveCursor(cursor);
}

void AnalyticsUpload::Run() {
    std::string warning;
    cursor_ = AnalyticsStream::LoadCursor(cursorFile_, warning);
    if (!warning.empty()) engine::Log::Warning("Analytics upload: {}", warning);
    Clock::time_point due = Clock::now() + options_.firstDelay;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_until(lock, due, [&] {
            // While the server is failing, a full batch does not cut the wait short, or a busy
            // game would undo the growing retry times. The stop and the switch still wake the
            // worker at once.
            return stopping_ || sharingChanged_ || (sharing_ && !failing_ && written_ >= options_.batchEvents);
        });
        if (stopping_) break;
        const bool sharing = sharing_;
        const bool changed = std::exchange(sharingChanged_, false);
        const std::string since = JsonLinesAnalytics::IsoUtc(sharingSince_);
        // Set back before the files are read, so events reported during the round count towards
        // the next wake.
        written_ = 0;
        // The work below reads files and talks to the server; holding the lock through it would
        // block the threads that report events or switch sharing.
        lock.unlock();
        // Woken by the interval, a batch's worth written or the switch. Switched on: what was
        // logged while off stays unsent, like everything before it.
        Outcome outcome = Outcome::Nothing;
        // The order matters: off and on again between two wakes leaves `changed` set with sharing
        // on, and the events from before the last switch are dropped rather than sent.
        if (!sharing) Drop();
        else if (changed) DropBefore(since);
        else outcome = Round(options_.requestTimeoutSeconds, &cancel_);
        const Clock::time_point now = Clock::now();
        // A full batch means more may be waiting, so the next wait ends at once, yet still goes
        // through the stop check.
        if (outcome == Outcome::SentFull) due = now;
        else if (outcome == Outcome::Failed) due = now + NextRetry();
        else due = now + options_.interval;
        lock.lock();
    }
    const bool sharing = sharing_;
    const Clock::time_point finishBy = finishBy_;
    lock.unlock();
    if (!sharing) {
        Drop();
        return;
    }
    // The last rounds, within the bound; none when the server has just failed.
    std::atomic<bool> notCancelled{false};
    while (!failing_) {
        // Each round gets what is left of the bound as its timeout, so all of them together share
        // it: after a first round of 0.7 s out of 1 s, the second has about 0.3 s.
        const double left = std::chrono::duration<double>(finishBy - Clock::now()).count();
        if (left < 0.05) break;
        const Outcome outcome = Round(left, &notCancelled);
        if (outcome != Outcome::SentFull) break;
    }
}

}  // namespace kestrune
