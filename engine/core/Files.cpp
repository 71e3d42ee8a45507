// Whole-file reading and atomic writing (see Files.h).
#include "engine/core/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

// "a folder", "a FIFO", ... for what a link points at.
const char* KindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something that is not a regular file";
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Closes a descriptor on every path out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    // Closes now and reports the result (a delayed write error may only show here).
    int Close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

// The longest name the folder takes (255 on the usual Linux file systems, less on a few).
long NameMax(const fs::path& folder) {
    const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return n > 0 ? n : 255;
}

std::string TooLongName(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return fmt::format("the name is longer than its folder allows ({} bytes, at most {}); nothing written",
                       file.filename().string().size(), NameMax(folder));
}

// Room that the writer's own part of a temporary's name takes at most: "." before the stem's
// name, ".<pid>-<serial>.tmp" after it, each number up to ten digits.
constexpr std::size_t kWriterPartBytes = 1 + 1 + 10 + 1 + 10 + 4;
// "~" and sixteen hex digits of the whole name's hash, for a shortened name.
constexpr std::size_t kHashPartBytes = 1 + 16;

std::uint64_t NameHash(std::string_view name) {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// The part of a temporary's name that names its target: "." and the name; a name too long to
// take the writer's part as well keeps its first bytes (never half a UTF-8 character) and a hash
// of the whole, so two long names alike at the start still get temporaries of their own.
std::string TemporaryStem(const std::string& name, long nameMax) {
    const auto limit = static_cast<std::size_t>(nameMax);
    if (name.size() + kWriterPartBytes <= limit) return "." + name;
    std::size_t keep = limit > kWriterPartBytes + kHashPartBytes ? limit - kWriterPartBytes - kHashPartBytes : 0;
    keep = std::min(keep, name.size());
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return fmt::format(".{}~{:016x}", name.substr(0, keep), NameHash(name));
}

std::string TemporaryName(const std::string& stem, long pid, unsigned serial) {
    return fmt::format("{}.{}-{}.tmp", stem, pid, serial);
}

// The serial numbers of this process's writes in flight: a temporary of ours with another
// number is a leftover of an earlier process that had our process number.
struct InFlightWrites {
    std::mutex mutex;
    std::set<unsigned> serials;
    std::atomic<unsigned> next{0};
};
InFlightWrites& InFlight() {
    static InFlightWrites writes;
    return writes;
}

// One write's serial number, registered while the write runs.
class InFlightWrite {
public:
    InFlightWrite() = default;
    ~InFlightWrite() { Release(); }
    InFlightWrite(const InFlightWrite&) = delete;
    InFlightWrite& operator=(const InFlightWrite&) = delete;
    void Take() {
        Release();
        InFlightWrites& w = InFlight();
        serial_ = w.next.fetch_add(1);
        std::lock_guard lock(w.mutex);
        w.serials.insert(serial_);
        held_ = true;
    }
    [[nodiscard]] unsigned serial() const { return serial_; }

private:
    void Release() {
        if (!held_) return;
        InFlightWrites& w = InFlight();
        std::lock_guard lock(w.mutex);
        w.serials.erase(serial_);
        held_ = false;
    }
    unsigned serial_ = 0;
    bool held_ = false;
};

// Whether no writer can own the temporary of process `pid`, write `serial` any more. A process
// number may be handed out again, so a leftover can wait until that process ends too; a live
// writer in another process-number space (a container sharing the folder) may lose its
// temporary, and its write then fails and says so, with the old file intact.
bool WriterIsGone(long pid, unsigned serial) {
    if (pid == static_cast<long>(::getpid())) {
        InFlightWrites& w = InFlight();
        std::lock_guard lock(w.mutex);
        return w.serials.count(serial) == 0;
    }
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the regular files of `folder` named "<stem>.<pid>-<serial>.tmp" whose writer is gone.
void RemoveLeftovers(const fs::path& folder, const std::string& stem) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = stem + ".";
    constexpr std::string_view kSuffix = ".tmp";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view n = entry->d_name;
        if (n.size() <= prefix.size() + kSuffix.size() || n.substr(0, prefix.size()) != prefix ||
            n.substr(n.size() - kSuffix.size()) != kSuffix)
            continue;
        const std::string_view numbers = n.substr(prefix.size(), n.size() - prefix.size() - kSuffix.size());
        long pid = 0;
        unsigned serial = 0;
        const char* const end = numbers.data() + numbers.size();
        const auto p = std::from_chars(numbers.data(), end, pid);
        if (p.ec != std::errc{} || p.ptr == numbers.data() || p.ptr == end || *p.ptr != '-') continue;
        const auto q = std::from_chars(p.ptr + 1, end, serial);
        if (q.ec != std::errc{} || q.ptr == p.ptr + 1 || q.ptr != end) continue;
        if (!WriterIsGone(pid, serial)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            Log::Info("{}: removed {}, left by a write that was interrupted", folder.string(), n);
    }
    ::closedir(dir);
}

}  // namespace

FileReadResult ReadRegularFile(const fs::path& file, std::string& out, std::size_t maxBytes) {
    FileReadResult r;
    auto fail = [&](FileReadStatus status, std::string what) {
        r.status = status;
        r.error = std::move(what);
        out.clear();
        return r;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever. It has no
    // effect on regular files, the only kind read past the fstat below.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT) {
            struct stat link {};
            if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                return fail(FileReadStatus::Failed, "is a link to a file that does not exist");
            return fail(FileReadStatus::Missing, "the file does not exist");
        }
        if (e == ELOOP) return fail(FileReadStatus::Failed, "is a link that loops back on itself");
        if (e == ENXIO) return fail(FileReadStatus::NotRegular, "is a socket or device, not a regular file");
        return fail(FileReadStatus::Failed, "cannot be opened: " + ErrnoText(e));
    }
    Fd guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(FileReadStatus::Failed, "cannot be read: " + ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail(FileReadStatus::NotRegular, KindOf(st.st_mode));
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return fail(FileReadStatus::TooLarge,
                    fmt::format("is too large ({} bytes; at most {})", static_cast<long long>(st.st_size), maxBytes));
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // One read normally suffices; the loop covers short reads and a file that grew meanwhile
    // (up to the limit).
    for (;;) {
        if (done == out.size()) {
            if (out.size() >= maxBytes + 1) break;
            out.resize(std::min(maxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(FileReadStatus::Failed, "cannot be read: " + ErrnoText(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes)
        return fail(FileReadStatus::TooLarge, fmt::format("is too large (more than {} bytes)", maxBytes));
    out.resize(done);
    return r;
}

bool WriteFileAtomically(const fs::path& asked, std::string_view bytes, std::string* error,
                         const WriteOptions& options) {
    auto fail = [&](const std::string& what) {
        if (error) *error = asked.string() + ": " + what;
        return false;
    };
    if (asked.filename().empty()) return fail("is not a file name");
    // What stands at the name decides whether we may write at all.
    fs::path target = asked;
    struct stat old {};
    bool replacing = false;
    if (::lstat(asked.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) {
            // A link to a regular file (a settings file kept with the player's other dotfiles) is
            // written through: the file it names is replaced, the link stays.
            if (::stat(asked.c_str(), &old) != 0) {
                const int e = errno;
                if (e == ENOENT) return fail("is a link to nothing; nothing written");
                if (e == ELOOP) return fail("is a link that loops back on itself; nothing written");
                return fail("is a link that cannot be followed (" + ErrnoText(e) + "); nothing written");
            }
            if (!S_ISREG(old.st_mode))
                return fail(fmt::format("is a link to {}; nothing written", KindName(old.st_mode)));
            std::error_code linkError;
            target = fs::canonical(asked, linkError);
            if (linkError)
                return fail("is a link that cannot be followed (" + linkError.message() + "); nothing written");
        } else if (!S_ISREG(old.st_mode)) {
            return fail(std::string(KindOf(old.st_mode)) + "; nothing written");
        }
        replacing = true;
    } else if (errno == ENAMETOOLONG) {
        return fail(TooLongName(asked));
    } else if (errno != ENOENT) {
        return fail("cannot be looked at: " + ErrnoText(errno));
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot make its folder: " + ec.message());
    const std::string name = target.filename().string();
    const long nameMax = NameMax(folder);
    if (name.size() > static_cast<std::size_t>(nameMax)) return fail(TooLongName(target));
    const std::string stem = TemporaryStem(name, nameMax);
    RemoveLeftovers(folder, stem);

    // A replaced file keeps its permissions; a new one gets 0666 less the umask, as open() does.
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;

    // Unique per process and call, so two writers (or a leftover of a crash, or a folder of that
    // name) never share a temporary file; O_EXCL refuses anything already there.
    InFlightWrite write;
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        write.Take();
        tmp = folder / TemporaryName(stem, ::getpid(), write.serial());
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return fail("cannot create a temporary file in its folder: " + ErrnoText(errno));
    }
    if (fd < 0) return fail("cannot create a temporary file in its folder");
    Fd file(fd);
    auto abandon = [&](const std::string& what) {
        (void)file.Close();
        ::unlink(tmp.c_str());
        return fail(what);
    };
    if (replacing) (void)::fchmod(fd, mode);  // the umask may have narrowed it at creation
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("writing failed: " + ErrnoText(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return abandon("writing failed (sync): " + ErrnoText(errno));
    if (file.Close() != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return fail("writing failed (close): " + ErrnoText(e));
    }
    // Where nothing stood, nothing that appeared meanwhile is replaced either.
    int renamed = replacing ? ::rename(tmp.c_str(), target.c_str()) : RenameNoReplace(tmp.c_str(), target.c_str());
    if (renamed != 0 && !replacing && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace flag: look once more, then rename.
        struct stat now {};
        if (::lstat(target.c_str(), &now) == 0) errno = EEXIST;
        else renamed = ::rename(tmp.c_str(), target.c_str());
    }
    if (renamed != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        if (e == EEXIST) return fail("something was made at this name while it was written; nothing replaced");
        return fail("cannot replace the file: " + ErrnoText(e));
    }
    // The rename itself is durable only once the folder is synced. The new file is in place by
    // now, so a failure here is no failure of the write; it is worth a word.
    if (options.syncFolder && !SyncFolder(folder))
        Log::Warning("{}: written, but syncing its folder failed: {}", asked.string(), ErrnoText(errno));
    return true;
}

bool SyncFolder(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    Fd d(dir);
    // Some file systems cannot sync a folder (EINVAL): their renames need no sync of it.
    return ::fsync(dir) == 0 || errno == EINVAL;
}

std::string TemporaryFileName(const fs::path& target, long pid, unsigned serial) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return TemporaryName(TemporaryStem(target.filename().string(), NameMax(folder)), pid, serial);
}

}  // namespace engine
