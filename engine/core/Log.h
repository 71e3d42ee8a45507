// The engine's log: levels, pluggable sinks (stderr by default, a capture sink for tests).
// Thread-safe; formatting goes through fmt so texts keep their {0}/{1} placeholders.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

[[nodiscard]] std::string_view LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Keeps every entry in memory; tests read it back.
class CaptureLogSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    [[nodiscard]] std::vector<LogEntry> Entries() const;
    [[nodiscard]] bool Contains(std::string_view text, LogLevel atLeast = LogLevel::Debug) const;
    [[nodiscard]] int Count(std::string_view text, LogLevel atLeast = LogLevel::Debug) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

class Log {
public:
    static void Write(LogLevel level, std::string message);
    // Sinks are not owned; a sink must be removed before it dies.
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // The stderr sink prints entries at this level and above (default Info).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
};

// Installs a capture sink for the lifetime of the object.
class ScopedLogCapture {
public:
    ScopedLogCapture() { Log::AddSink(&sink_); }
    ~ScopedLogCapture() { Log::RemoveSink(&sink_); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink& sink() { return sink_; }
    const CaptureLogSink& sink() const { return sink_; }

private:
    CaptureLogSink sink_;
};

}  // namespace engine
