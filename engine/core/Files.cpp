// Whole-file reading and atomic writing (see Files.h).
#include "engine/core/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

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
    // Hands the descriptor over, open.
    int Release() { return std::exchange(fd_, -1); }
    // Closes now and reports the result (a delayed write error may only show here).
    int Close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

}  // namespace

int OpenRegularFile(const fs::path& file, FileReadResult& r, std::size_t& size, std::size_t maxBytes) {
    r = {};
    size = 0;
    auto fail = [&](FileReadStatus status, std::string what) {
        r.status = status;
        r.error = std::move(what);
        return -1;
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
    size = static_cast<std::size_t>(st.st_size);
    return guard.Release();
}

FileReadResult ReadRegularFile(const fs::path& file, std::string& out, std::size_t maxBytes) {
    FileReadResult r;
    auto fail = [&](FileReadStatus status, std::string what) {
        r.status = status;
        r.error = std::move(what);
        out.clear();
        return r;
    };
    std::size_t size = 0;
    const int fd = OpenRegularFile(file, r, size, maxBytes);
    if (fd < 0) {
        out.clear();
        return r;
    }
    Fd guard(fd);
    out.resize(size);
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

bool WriteFileAtomically(const fs::path& asked, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = asked.string() + ": " + what;
        return false;
    };
    if (asked.filename().empty()) return fail("is not a file name");
    // A link to a regular file (a settings file kept with the player's other dotfiles) is
    // written through: the file it names is replaced, the link stays.
    fs::path target = asked;
    std::error_code linkError;
    if (fs::is_symlink(asked, linkError) && fs::is_regular_file(asked, linkError)) {
        fs::path resolved = fs::canonical(asked, linkError);
        if (!linkError) target = std::move(resolved);
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot make its folder: " + ec.message());

    // A replaced file keeps its permissions; a new one gets 0666 less the umask, as open() does.
    mode_t mode = 0666;
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing) mode = old.st_mode & 07777;

    // Unique per process and call, so two writers (or a leftover of a crash, or a folder of that
    // name) never share a temporary file; O_EXCL refuses anything already there.
    static std::atomic<unsigned> counter{0};
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = folder / fmt::format(".{}.{}-{}.tmp", target.filename().string(), ::getpid(), counter.fetch_add(1));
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
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace the file: " + ErrnoText(e));
    }
    // The rename itself is durable only once the folder is synced.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        Fd d(dir);
        // The new file is in place by now, so this is no failure of the write; it is worth a word.
        if (::fsync(dir) != 0 && errno != EINVAL)
            Log::Warning("{}: written, but syncing its folder failed: {}", asked.string(), ErrnoText(errno));
    }
    return true;
}

}  // namespace engine
