// Analytics events written as JSON lines (see JsonLinesAnalytics.h).
#include "services/JsonLinesAnalytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace kestrune {

namespace fs = std::filesystem;

// Appends events to a file as JSON lines, from a background thread where one can be started.
// LogEvent queues under mutex_, and Run swaps the queue out and calls Write without the lock, so
// callers do not wait for the disk. Write repairs a torn last line, keeps to the size limit and
// rotates files. logged_ and done_ count events taken in and dealt with, which is what Flush waits
// on. The thread starts last in the constructor because Run uses the queue and the seeded id
// generator.
JsonLinesAnalytics::JsonLinesAnalytics(fs::path file, Options options) : file_(std::move(file)), options_(options) {
    queue_.reserve(64);
    // Ids must not repeat across installs: the generator gets the device's randomness in full.
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    ids_.seed(seed);
    try {
        writer_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No threads on this platform (the browser build, whose files are in memory): each
        // event is written as it is logged.
    }
}

// Joining lets the writer empty the queue first, so events logged before destruction still reach
// Write.
JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (!writer_.joinable()) return;
    {
        // Setting the flag under the lock keeps it from falling between the writer's check and its
        // wait, where the wake-up would be missed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

// The time, name and parameters are copied now, since the line is formatted later on another
// thread.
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
        // A dropped event also counts as done, or Flush would wait for a total that is never
        // reached. With 100 queued and 5 dropped, logged_ is 105 and done_ 5; writing the 100
        // brings them level.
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
    // Notified after the lock is released, so the woken writer does not run straight into a held
    // mutex.
    if (wakeWriter) wake_.notify_one();
}

// The target is fixed at the call, so events logged later do not prolong the wait. Returning does
// not prove the events are on disk: a batch whose write failed counts as done too.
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
        // The swap keeps the lock short and hands the queue the cleared batch's storage for reuse.
        batch.swap(queue_);
        flushWanted_ = false;
        // Read under the same lock as the swap. If stopping_ is set during the write below, `last`
        // is still false and another round collects what was queued meanwhile.
        const bool last = stopping_;
        lock.unlock();
        if (!batch.empty()) Write(batch);
        const std::uint64_t n = batch.size();
        // Runs without the lock, so the callback may log events. It must not call Flush: done_
        // rises only after it returns, and this is the thread Flush would wait for. The count is
        // the batch size, whether or not the write succeeded.
        if (n > 0 && options_.onWritten) options_.onWritten(static_cast<std::size_t>(n));
        batch.clear();
        lock.lock();
        done_ += n;
        written_.notify_all();
        // An event queued during the last write gets one more round.
        if (last && queue_.empty()) return;
    }
}

// Each round opens the file, writes the lines that fit and rotates if some are left over. A
// failure abandons the rest of the batch, and only the first failure is logged.
void JsonLinesAnalytics::Write(std::vector<Pending>& batch) {
    std::error_code ec;
    if (!file_.parent_path().empty()) fs::create_directories(file_.parent_path(), ec);
    auto failed = [this](const std::string& why) {
        if (reportedWriteError_) return;
        reportedWriteError_ = true;
        engine::Log::Error("Analytics: cannot write {} ({}); events of this service are lost", file_.string(), why);
    };
    std::size_t next = 0;
    while (next < batch.size()) {
        // Read access is for the torn-line check. O_APPEND puts each write at the current end,
        // also after that check has shortened the file.
        const int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd < 0) return failed(std::strerror(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return failed("not a regular file");
        }
        std::uintmax_t size = StartOnAFreshLine(fd, static_cast<std::uintmax_t>(st.st_size));
        // The lines that fit before the size limit go out in one write; a line always goes into
        // an empty file, however long.
        std::string out;
        for (; next < batch.size(); ++next) {
            const Pending& p = batch[next];
            std::string line = FormatLine(p.time, p.name, p.parameters ? &*p.parameters : nullptr, NewId());
            line += '\n';
            // With a limit of 1000 and 900 bytes present, a 150-byte line waits for the next file.
            // The first condition lets an oversized line into an empty file; without it that line
            // would never fit and the loop would not end. A line held back is formatted again
            // later, with a new id.
            if (size + out.size() > 0 && size + out.size() + line.size() > options_.fileLimitBytes) break;
            out += line;
        }
        std::size_t done = 0;
        // A write may take only part of the data, so it resumes from what is done.
        while (done < out.size()) {
            const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A part of a line may be in the file now; the next write sets it aside first.
                const int e = errno;
                ::close(fd);
                return failed(n < 0 ? std::strerror(e) : "nothing written");
            }
            done += static_cast<std::size_t>(n);
        }
        size += out.size();
        ::close(fd);
        if (next < batch.size()) Rotate();
    }
}

// Returns the size the file has afterwards, which Write counts against the limit. A file that is
// empty, ends in a newline or whose last byte cannot be read is left alone.
std::uintmax_t JsonLinesAnalytics::StartOnAFreshLine(int fd, std::uintmax_t size) {
    char last = '\n';
    if (size == 0 || ::pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1 || last == '\n') return size;
    // A run ended in the middle of a line: that line is no event any reader can take, and the
    // next event must not be joined to it. Its bytes go to the side file (one torn line a line,
    // never read as events), then it is cut off here, so nothing is lost.
    std::uintmax_t start = size;
    char chunk[4096];
    bool readable = true;
    // Searches backwards, a chunk at a time, for the last newline. In 10000 bytes with that
    // newline at 5000, the first chunk covers 5904 to 9999 and finds none; the second starts at
    // 1808 and sets start to 5001. With no newline at all, start reaches 0 and the whole file is
    // the torn line.
    while (start > 0 && readable) {
        const std::uintmax_t from = start > sizeof chunk ? start - sizeof chunk : 0;
        const ssize_t n = ::pread(fd, chunk, static_cast<std::size_t>(start - from), static_cast<off_t>(from));
        readable = n == static_cast<ssize_t>(start - from);
        std::size_t i = readable ? static_cast<std::size_t>(n) : 0;
        while (i > 0 && chunk[i - 1] != '\n') --i;
        if (i > 0) {
            start = from + i;
            break;
        }
        if (readable) start = from;
    }
    const fs::path aside = TornLinesName(file_);
    const int out = readable ? ::open(aside.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644) : -1;
    bool kept = out >= 0;
    for (std::uintmax_t at = start; kept && at < size;) {
        const ssize_t n =
            ::pread(fd, chunk, static_cast<std::size_t>(std::min<std::uintmax_t>(sizeof chunk, size - at)),
                    static_cast<off_t>(at));
        // A short write counts as a failure, so the original is not cut unless the whole piece was
        // copied.
        kept = n > 0 && ::write(out, chunk, static_cast<std::size_t>(n)) == n;
        at += n > 0 ? static_cast<std::uintmax_t>(n) : 0;
    }
    // The copy is synced before the original is cut, so a crash between the two leaves the bytes
    // twice and not gone.
    kept = kept && ::write(out, "\n", 1) == 1 && ::fsync(out) == 0;
    if (out >= 0) ::close(out);
    if (kept && ::ftruncate(fd, static_cast<off_t>(start)) == 0) {
        engine::Log::Warning(
            "Analytics: {} ended in the middle of a line (a run stopped while writing it); those {} bytes were "
            "moved to {}",
            file_.string(), size - start, aside.string());
        return start;
    }
    // The torn line cannot be moved: it stays, and the next event still starts a line of its own.
    if (::write(fd, "\n", 1) != 1) return size;
    engine::Log::Warning(
        "Analytics: {} ended in the middle of a line; it could not be moved to {}, so it stays as a line of its own",
        file_.string(), aside.string());
    // The added newline counts towards the file's size.
    return size + 1;
}

// With three files kept, .3 is deleted, .2 becomes .3, .1 becomes .2 and the current file becomes
// .1. Going from the highest number down keeps a rename from overwriting a file not yet moved.
// Write then creates a new current file when it next opens it.
void JsonLinesAnalytics::Rotate() {
    std::error_code ec;
    // Nothing is to be kept, so the full file is deleted.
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

// Appended after the extension, "events.jsonl.torn", so it cannot match a rotated name, and Rotate
// leaves it in place.
fs::path JsonLinesAnalytics::TornLinesName(const fs::path& file) {
    fs::path out = file;
    out += ".torn";
    return out;
}

// The number goes before the extension: "events.jsonl" with 2 gives "events.2.jsonl".
fs::path JsonLinesAnalytics::RotatedName(const fs::path& file, int n) {
    fs::path out = file;
    out.replace_filename(file.stem().string() + "." + std::to_string(n) + file.extension().string());
    return out;
}

std::string JsonLinesAnalytics::IsoUtc(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Division truncates towards zero, so times before the epoch need a correction. For -1500 ms,
    // -1 becomes -2 seconds and the next line gives 500 ms, which is 23:59:58.500 on the day
    // before.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return buffer;
}

// Two draws padded to 16 digits each make 32 characters. No lock is taken: when there is a writer
// thread, only that thread gets here.
std::string JsonLinesAnalytics::NewId() {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(ids_()),
                  static_cast<unsigned long long>(ids_()));
    return buffer;
}

// Built by hand to fix the field order. Null and empty parameters both give "params": {}.
std::string JsonLinesAnalytics::FormatLine(std::chrono::system_clock::time_point time, const std::string& name,
                                           const AnalyticsParameters* parameters, const std::string& id) {
    auto quoted = [](const std::string& s) {
        // The dump escapes line breaks inside a text, which keeps an event on one line, and
        // replaces invalid UTF-8 where it would otherwise throw.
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
    line += "}, \"id\": " + quoted(id) + "}";
    return line;
}

}  // namespace kestrune
