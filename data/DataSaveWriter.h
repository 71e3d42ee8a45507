// Writes the player's record from a thread of its own, so a change made during play (a help
// item used, a prompt counted) never builds the document or writes the file in a frame. The
// frame only copies the record into the writer's copy (whose lists keep their room, so that
// allocates nothing) and wakes the thread; the thread builds the document and saves the store,
// which writes its file whole and atomically as always. A later change waiting to be written
// replaces an earlier one that has not started.
//
// Flush() waits for what was handed over; DataManager::Save() calls it first (pause, quit, scene
// changes), so a record saved at once is never followed by an older one. Where no thread can be
// started (the single-threaded browser build), Post() writes at once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "data/DataManager.h"

namespace engine {
class SettingsStore;
}

namespace kestrune {

class DataSaveWriter {
public:
    DataSaveWriter();
    // Writes what was handed over, then ends the thread.
    ~DataSaveWriter();
    DataSaveWriter(const DataSaveWriter&) = delete;
    DataSaveWriter& operator=(const DataSaveWriter&) = delete;

    // Hands `record` over to be written under DataManager::dataKey into `store` (which must
    // outlive the writing: the writer is flushed before the engine's services go).
    void Post(const DataManager& record, engine::SettingsStore& store);
    // Returns once everything handed over is written.
    void Flush();
    // Whether the last write's save succeeded (the store logs why not).
    [[nodiscard]] bool lastSaveOk() const;

private:
    void Run();
    static bool Write(const DataManager& record, engine::SettingsStore& store);

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    DataManager waiting_;  // handed over, not started
    DataManager writing_;  // the thread's copy while it writes
    engine::SettingsStore* store_ = nullptr;
    bool pending_ = false, busy_ = false, stop_ = false, lastOk_ = true;
    std::thread thread_;
};

}  // namespace kestrune
