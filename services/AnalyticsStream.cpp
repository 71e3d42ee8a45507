// Reading an analytics stream from a cursor on (see AnalyticsStream.h).
#include "services/AnalyticsStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/core/Files.h"
#include "services/JsonLinesAnalytics.h"

namespace kestrune {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Reads events from a set of rotated JSON-lines files, starting after a remembered event.
// ReadAfter opens a Snapshot of the whole set, has Locate turn the cursor into a file index and
// byte offset, then reads from there to the newest file in chunks, cutting lines and keeping those
// that parse as events. Each batch ends with a cursor that the caller hands to the next call; the
// object itself holds just the path, so progress lives with the caller. LoadCursor and SaveCursor
// carry it from one run to the next.
constexpr std::size_t kChunk = 64u << 10;
// A line longer than this is no event of ours; it is passed over without being held whole.
constexpr std::size_t kMaxLine = 1u << 20;
constexpr const char* kMadeIdPrefix = "line-";
// A file searched whole for a cursor's id; larger ones are not the game's.
constexpr std::uint64_t kMaxScan = 256u << 20;

// Ids made from this hash end up in stored cursors, so another constant or order of steps would
// give every line without an id a new one, and a stored cursor for such a line would no longer be
// found.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Loops because pread may return fewer bytes than asked. False means a read error, with errno left
// for the caller's message; the end of the file is no error and leaves `out` shorter than `count`,
// so callers look at its size.
bool ReadAt(int fd, std::uint64_t offset, std::size_t count, std::string& out) {
    out.resize(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return true;
}

// Takes off one carriage return, so a line ending in CR LF parses and hashes like the same line
// ending in LF.
std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// An event line: a JSON object with a name.
bool ParseEvent(std::string_view line, Json& event) {
    // Blank lines go before the parse. The parse is told not to throw, so broken text comes back
    // as a discarded value and is refused below.
    if (line.find_first_not_of(" \t") == std::string_view::npos) return false;
    event = Json::parse(line, nullptr, false);
    return !event.is_discarded() && event.is_object() && event.contains("name") && event["name"].is_string();
}

}  // namespace

// The stream's files, oldest first, open and checked to be one state of the stream.
class AnalyticsStream::Snapshot {
public:
    std::vector<File> files;
    std::string error;

    explicit Snapshot(const fs::path& newest) {
        // Tries again at once after a rotation, up to 20 times. Close comes before the error
        // check, so neither a retry nor a failure keeps descriptors from the attempt before.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (Open(newest)) return;
            Close();
            if (!error.empty()) return;
        }
        error = newest.string() + ": the files kept rotating while being read";
    }
    ~Snapshot() { Close(); }
    // The snapshot owns its descriptors; a copy would close them a second time.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    // The stream's files by name, oldest first: the rotated ones by their number (a crash in
    // the middle of a rotation may leave a number out), then the newest.
    static std::vector<fs::path> List(const fs::path& newest) {
        // For "x.jsonl" the prefix is "x." and the extension ".jsonl", so "x.12.jsonl" leaves "12"
        // as its number. The length test below drops "x.jsonl" itself, where the two would overlap
        // on the dot.
        const std::string prefix = newest.stem().string() + ".", extension = newest.extension().string();
        std::vector<std::pair<long, fs::path>> rotated;
        std::error_code ec;
        for (fs::directory_iterator it(newest.parent_path().empty() ? "." : newest.parent_path(), ec), end;
             !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() <= prefix.size() + extension.size() || name.rfind(prefix, 0) != 0 ||
                name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
                continue;
            const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
            // At most six digits, so std::stol cannot overflow or throw; the length test above has
            // already ruled out an empty number.
            if (number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos) continue;
            rotated.emplace_back(std::stol(number), it->path());
        }
        // The highest number is the oldest file, hence the descending order. It compares numbers,
        // not names: as text "x.10.jsonl" would sort before "x.2.jsonl".
        std::sort(rotated.begin(), rotated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<fs::path> paths;
        for (auto& [n, path] : rotated) paths.push_back(std::move(path));
        if (fs::exists(newest, ec)) paths.push_back(newest);
        return paths;
    }

    // False with an empty error: a rotation came in between, try again.
    bool Open(const fs::path& newest) {
        const std::vector<fs::path> paths = List(newest);
        std::vector<struct stat> opened;
        for (const fs::path& p : paths) {
            const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT) return false;  // renamed away under us
                error = fmt::format("{}: cannot be read: {}", p.string(), std::strerror(errno));
                return false;
            }
            struct stat st {};
            ::fstat(fd, &st);
            // The size at opening is the limit for the whole round; what the writer appends
            // afterwards is left for a later snapshot. The descriptor goes into `files` at once,
            // so Close reaches it whichever way Open ends.
            files.push_back({p, fd, static_cast<std::uint64_t>(st.st_size)});
            opened.push_back(st);
        }
        // The same names as before, each still leading to the file opened under it: no
        // rotation came in between.
        if (List(newest) != paths) return false;
        // Equal names are not enough: when "x.1.jsonl" already existed, a rotation can leave the
        // same list of names over other files. Device and inode together tell whether a name still
        // leads to the descriptor opened for it.
        for (size_t i = 0; i < files.size(); ++i) {
            struct stat now {};
            if (::stat(files[i].path.c_str(), &now) != 0 || now.st_ino != opened[i].st_ino ||
                now.st_dev != opened[i].st_dev)
                return false;
        }
        return true;
    }
    void Close() {
        for (File& f : files)
            if (f.fd >= 0) ::close(f.fd);
        files.clear();
    }
};

AnalyticsStream::AnalyticsStream(fs::path newestFile) : file_(std::move(newestFile)) {}

// The event's own id wins if it is a string that is not empty. Otherwise the id is the prefix and
// 16 hex digits hashed from the line without its carriage return, so two lines with the same text
// share one id.
std::string AnalyticsStream::IdOf(std::string_view line, const Json& event) {
    if (event.is_object() && event.contains("id") && event["id"].is_string() &&
        !event["id"].get_ref<const std::string&>().empty())
        return event["id"].get<std::string>();
    return fmt::format("{}{:016x}", kMadeIdPrefix, Fnv1a(WithoutCr(line)));
}

// Tries the cheap way first, one window of at most 64 KiB per file, and scans whole files only
// when that fails. The default Position, file 0 at offset 0, means the whole stream is still to be
// read.
AnalyticsStream::Position AnalyticsStream::Locate(const Snapshot& s, const Cursor& cursor) const {
    if (cursor.id.empty() || s.files.empty()) return {};
    // An id of the line's own is in its text; one made from the text is not.
    const bool madeFromText = cursor.id.rfind(kMadeIdPrefix, 0) == 0;
    // The plain text search spares a JSON parse for nearly every line of a full scan. A hit is
    // still parsed, since the id's text might stand in another field.
    auto isCursorLine = [&cursor, madeFromText](std::string_view line) {
        if (!madeFromText && line.find(cursor.id) == std::string_view::npos) return false;
        Json event;
        return ParseEvent(WithoutCr(line), event) && IdOf(line, event) == cursor.id;
    };
    // Where the cursor's line should end, newest file first.
    for (size_t i = s.files.size(); i-- > 0;) {
        const File& f = s.files[i];
        // The offset counts the newline, so below 2 there is no room for a line with any text. An
        // offset past the file's size cannot belong to this file.
        if (cursor.offset < 2 || cursor.offset > f.size) continue;
        // Reads the bytes that end exactly at the cursor: for offset 70000 the window starts at
        // 70000 - 65536 = 4464. Its last byte must be the newline of the cursor's line.
        const std::uint64_t start = cursor.offset > kChunk ? cursor.offset - kChunk : 0;
        std::string window;
        if (!ReadAt(f.fd, start, static_cast<std::size_t>(cursor.offset - start), window) || window.size() < 2 ||
            window.back() != '\n')
            continue;
        // Searches from the byte before the closing newline. In "a\nbcd\n", 6 bytes, the search
        // starts at 4 and finds 1, so the line starts at 2 and is 6 - 1 - 2 = 3 long: "bcd".
        const size_t previous = window.rfind('\n', window.size() - 2);
        if (previous == std::string::npos && start > 0) continue;  // longer than the window: not ours
        const size_t from = previous == std::string::npos ? 0 : previous + 1;
        if (isCursorLine(std::string_view(window).substr(from, window.size() - 1 - from))) return {i, cursor.offset};
    }
    // Anywhere in the stream; the newest sighting wins.
    std::optional<Position> found;
    // Goes from oldest to newest and lets later matches overwrite earlier ones. A file that is too
    // large or cannot be read is passed over here without an error.
    for (size_t i = 0; i < s.files.size(); ++i) {
        std::string text;
        if (s.files[i].size > kMaxScan || !ReadAt(s.files[i].fd, 0, static_cast<std::size_t>(s.files[i].size), text))
            continue;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            if (isCursorLine(std::string_view(text).substr(at, end - at))) found = Position{i, end + 1};
    }
    return found.value_or(Position{});
}

bool AnalyticsStream::ReadAfter(const Cursor& from, std::size_t maxEvents, Batch& out, std::string& error) const {
    out = Batch{};
    out.end = from;
    Snapshot s(file_);
    if (!s.error.empty()) {
        error = s.error;
        return false;
    }
    const Position start = Locate(s, from);
    for (size_t i = start.file; i < s.files.size(); ++i) {
        const File& f = s.files[i];
        // `offset + pending.size()` is the next byte to read. Only the file Locate chose starts at
        // the cursor; the files after it are newer and are read from 0.
        std::uint64_t offset = i == start.file ? start.offset : 0;  // where `pending` starts in the file
        std::string pending;                                        // what the last chunk left of a line
        bool skippingLongLine = false;
        while (offset + pending.size() < f.size) {
            const std::uint64_t readAt = offset + pending.size();
            std::string chunk;
            if (!ReadAt(f.fd, readAt, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, f.size - readAt)),
                        chunk)) {
                error = fmt::format("{}: cannot be read: {}", f.path.string(), std::strerror(errno));
                return false;
            }
            if (chunk.empty()) break;  // cut shorter since it was opened
            pending += chunk;
            size_t at = 0;
            for (size_t end; (end = pending.find('\n', at)) != std::string::npos;) {
                const std::string_view line = std::string_view(pending).substr(at, end - at);
                const std::uint64_t lineEnd = offset + end + 1;
                at = end + 1;
                // After an overlong line was dropped, the first newline found is the end of that
                // line, so the piece before it is a tail and not a line of its own.
                if (std::exchange(skippingLongLine, false)) continue;
                Json event;
                if (!ParseEvent(WithoutCr(line), event)) continue;
                std::string id = IdOf(line, event);
                // Copies the id before the next statement moves it away. The end moves on with
                // each event, so it matches `events` even when a later read fails.
                out.end = {id, lineEnd};
                out.events.push_back({std::move(event), std::move(id), lineEnd});
                // `more` is set even if this was the last event in the files; the next call then
                // returns an empty batch with `more` false.
                if (out.events.size() >= maxEvents) {
                    out.more = true;
                    return true;
                }
            }
            // Drops the finished lines and keeps the rest. With "ab\ncd" at offset 100, `at` is 3,
            // so `offset` becomes 103, "cd" stays and the next read starts at 105.
            offset += at;
            pending.erase(0, at);
            // Checked once the whole lines are out, so `pending` holds at most kMaxLine plus one
            // chunk. Its bytes are added to `offset` before the clear, or they would be read
            // again.
            if (pending.size() > kMaxLine) {
                offset += pending.size();
                pending.clear();
                skippingLongLine = true;
            }
        }
    }
    return true;
}

// Reads and throws away batches until one stops short of the limit. Each turn takes a new snapshot
// and looks the cursor up again, so a rotation between turns does no harm. On failure `out` holds
// the place reached so far.
bool AnalyticsStream::End(const Cursor& from, Cursor& out, std::string& error) const {
    out = from;
    Batch batch;
    do {
        if (!ReadAfter(out, 4096, batch, error)) return false;
        out = batch.end;
    } while (batch.more);
    return true;
}

// The name does not end in ".jsonl", so List does not take the cursor file for a rotated one.
fs::path AnalyticsStream::CursorFileOf(const fs::path& newestFile) {
    fs::path out = newestFile;
    out.replace_filename(newestFile.stem().string() + ".upload.json");
    return out;
}

AnalyticsStream::Cursor AnalyticsStream::LoadCursor(const fs::path& file, std::string& warning) {
    std::string text;
    const engine::FileReadResult read = engine::ReadRegularFile(file, text, 1u << 16);
    if (read.status == engine::FileReadStatus::Missing) return {};
    if (!read.ok()) {
        warning = file.string() + ": " + read.error + "; every event still in the files is sent again";
        return {};
    }
    const auto j = nlohmann::json::parse(text, nullptr, false);
    // Both fields must have the right type before they are read below, as get would throw on a
    // string in the wrong place. A negative or fractional offset is refused too.
    if (j.is_discarded() || !j.is_object() || !j.contains("id") || !j["id"].is_string() || !j.contains("offset") ||
        !j["offset"].is_number_unsigned()) {
        warning = file.string() + ": not an upload position; every event still in the files is sent again";
        return {};
    }
    return {j["id"].get<std::string>(), j["offset"].get<std::uint64_t>()};
}

bool AnalyticsStream::SaveCursor(const fs::path& file, const Cursor& cursor, std::string& error) {
    const nlohmann::ordered_json j = {{"id", cursor.id}, {"offset", cursor.offset}};
    return engine::WriteFileAtomically(file, j.dump() + "\n", &error);
}

}  // namespace kestrune
