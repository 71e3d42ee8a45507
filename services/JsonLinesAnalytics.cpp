// Analytics events written as JSON lines (see JsonLinesAnalytics.h).
#include "services/JsonLinesAnalytics.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace kestrune {

namespace fs = std::filesystem;

JsonLinesAnalytics::JsonLinesAnalytics(fs::path file, Options options) : file_(std::move(file)), options_(options) {
    queue_.reserve(64);
    try {
        writer_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No threads on this platform (the browser build, whose files are in memory): each
        // event is written as it is logged.
    }
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void JsonLinesAnalytics::LogEvent(const std::string& eventName, const AnalyticsParameters* parameters) {
    Pending p{std::chrono::system_clock::now(), eventName,
              parameters ? std::optional<AnalyticsParameters>(*parameters) : std::nullopt};
    if (!writer_.joinable()) {
        std::vector<Pending> one;
        one.push_back(std::move(p));
        Write(one);
        std::lock_guard lock(mutex_);
        ++logged_;
        ++done_;
        return;
    }
    bool wakeWriter = false;
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= options_.queueCapacity) {
            ++dropped_;
            ++logged_;
            ++done_;
            return;
        }
        queue_.push_back(std::move(p));
        ++logged_;
        // The writer wakes on its own a few times a second; only a queue filling up calls it early.
        wakeWriter = queue_.size() == options_.queueCapacity / 2;
    }
    if (wakeWriter) wake_.notify_one();
}

void JsonLinesAnalytics::Flush() {
    if (!writer_.joinable()) return;  // written as logged
    std::unique_lock lock(mutex_);
    const std::uint64_t target = logged_;
    flushWanted_ = true;
    wake_.notify_one();
    written_.wait(lock, [&] { return done_ >= target || stopping_; });
}

std::uint64_t JsonLinesAnalytics::droppedEvents() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void JsonLinesAnalytics::Run() {
    std::vector<Pending> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, options_.writeInterval,
                       [&] { return stopping_ || flushWanted_ || queue_.size() >= options_.queueCapacity / 2; });
        batch.swap(queue_);
        flushWanted_ = false;
        const bool last = stopping_;
        lock.unlock();
        if (!batch.empty()) Write(batch);
        const std::uint64_t n = batch.size();
        batch.clear();
        lock.lock();
        done_ += n;
        written_.notify_all();
        if (last && queue_.empty()) return;
    }
}

void JsonLinesAnalytics::Write(std::vector<Pending>& batch) {
    std::error_code ec;
    if (!fileSize_) {
        if (!file_.parent_path().empty()) fs::create_directories(file_.parent_path(), ec);
        const auto size = fs::file_size(file_, ec);
        fileSize_ = ec ? 0 : size;
    }
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    for (const Pending& p : batch) {
        std::string line = FormatLine(p.time, p.name, p.parameters ? &*p.parameters : nullptr);
        line += '\n';
        if (*fileSize_ > 0 && *fileSize_ + line.size() > options_.fileLimitBytes) {
            out.close();
            Rotate();
            fileSize_ = 0;
            out.open(file_, std::ios::binary | std::ios::app);
        }
        out << line;
        *fileSize_ += line.size();
    }
    out.flush();
    if (!out && !reportedWriteError_) {
        reportedWriteError_ = true;
        engine::Log::Error("Analytics: cannot write {}; events of this service are lost", file_.string());
    }
}

void JsonLinesAnalytics::Rotate() {
    std::error_code ec;
    if (options_.filesKept <= 0) {
        fs::remove(file_, ec);
        return;
    }
    fs::remove(RotatedName(file_, options_.filesKept), ec);
    for (int n = options_.filesKept - 1; n >= 1; --n) {
        const fs::path from = RotatedName(file_, n);
        if (fs::exists(from, ec)) fs::rename(from, RotatedName(file_, n + 1), ec);
    }
    fs::rename(file_, RotatedName(file_, 1), ec);
    if (ec) engine::Log::Warning("Analytics: could not rotate {}: {}", file_.string(), ec.message());
}

fs::path JsonLinesAnalytics::RotatedName(const fs::path& file, int n) {
    fs::path out = file;
    out.replace_filename(file.stem().string() + "." + std::to_string(n) + file.extension().string());
    return out;
}

std::string JsonLinesAnalytics::IsoUtc(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return buffer;
}

std::string JsonLinesAnalytics::FormatLine(std::chrono::system_clock::time_point time, const std::string& name,
                                           const AnalyticsParameters* parameters) {
    auto quoted = [](const std::string& s) {
        return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    std::string line = "{\"time\": \"" + IsoUtc(time) + "\", \"name\": " + quoted(name) + ", \"params\": {";
    if (parameters) {
        bool first = true;
        for (const auto& [key, value] : *parameters) {
            if (!first) line += ", ";
            first = false;
            line += quoted(key) + ": " + quoted(value);
        }
    }
    line += "}}";
    return line;
}

}  // namespace kestrune
