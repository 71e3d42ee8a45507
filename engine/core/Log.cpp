/*
 * Hands each message to stderr and to the registered sinks, all under one process-wide lock.
 * Log::Write builds the entry before locking, prints it if the console settings allow, then calls
 * the sinks in the order they were added. The level filters the console alone, so sinks get Debug
 * entries too. The capture sink guards its list with its own mutex, so it can be queried while
 * other threads log.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

LogState& State() {
    static LogState state;  // built on first use, never in a static initialiser
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void CaptureLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureLogSink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// An empty text matches every entry at or above the level.
int CaptureLogSink::Count(std::string_view text, LogLevel atLeast) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level >= atLeast && e.message.find(text) != std::string::npos;
    }));
}

bool CaptureLogSink::Contains(std::string_view text, LogLevel atLeast) const { return Count(text, atLeast) > 0; }

void CaptureLogSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::Write(LogLevel level, std::string message) {
    LogState& s = State();
    LogEntry entry{level, std::move(message)};
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled && level >= s.consoleLevel) {
        std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogLevelName(level).size()), LogLevelName(level).data(),
                     entry.message.c_str());
    }
    // Sinks run with the log's mutex held. It is not recursive, so a sink must not log, nor add or
    // remove sinks, from its Write.
    for (LogSink* sink : s.sinks) sink->Write(entry);
}

void Log::AddSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Erases every copy of the pointer, so a sink added twice is fully gone; an unknown one
    // changes nothing.
    std::erase(s.sinks, sink);
}

void Log::SetConsoleLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleEnabled = enabled;
}

}  // namespace engine
