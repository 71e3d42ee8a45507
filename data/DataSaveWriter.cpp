/*
 * Passes the record through a single slot to a writer thread, which copies it out under the mutex
 * and writes it with the mutex released. The flags pending_ and busy_ tell Flush when both stages
 * are over. If no thread started, Post writes on the caller's thread and both flags stay false, so
 * Flush returns at once.
 */
#include "data/DataSaveWriter.h"

#include <system_error>

#include "data/DataDocument.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

namespace kestrune {

DataSaveWriter::DataSaveWriter() {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No threads here: Post writes at once.
    }
}

DataSaveWriter::~DataSaveWriter() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool DataSaveWriter::Write(const DataManager& record, engine::SettingsStore& store) {
    store.SetString(DataManager::dataKey, DataDocument::Write(record));
    return store.Save();
}

void DataSaveWriter::Post(const DataManager& record, engine::SettingsStore& store) {
    if (!thread_.joinable()) {
        lastOk_ = Write(record, store);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        waiting_ = record;  // into the kept copy: no allocation once its lists have room
        store_ = &store;
        pending_ = true;
    }
    wake_.notify_one();
}

void DataSaveWriter::Flush() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !pending_ && !busy_; });
}

bool DataSaveWriter::lastSaveOk() const {
    const std::lock_guard lock(mutex_);
    return lastOk_;
}

void DataSaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stop_; });
        // Reached on stop_ too, but a record still pending is written before the thread ends.
        if (!pending_) return;  // stopping with nothing left
        writing_ = waiting_;
        engine::SettingsStore* store = store_;
        // Both flags change under one lock, so Flush never finds a gap between waiting and
        // writing.
        pending_ = false;
        busy_ = true;
        lock.unlock();
        bool ok = false;
        // A std::exception leaving the thread function would end the process; caught here, it
        // counts as a failed save.
        try {
            ok = Write(writing_, *store);
        } catch (const std::exception& e) {
            engine::Log::Error("The player's record could not be saved: {}", e.what());
        }
        lock.lock();
        busy_ = false;
        lastOk_ = ok;
        done_.notify_all();
    }
}

}  // namespace kestrune
