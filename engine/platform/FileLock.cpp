// File and folder locks with flock(2) (see FileLock.h).
#include "engine/platform/FileLock.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_), status_(other.status_), problem_(std::move(other.problem_)) {
    // The moved-from object must forget the descriptor, or its destructor would close it and drop
    // the lock the new object now holds.
    other.fd_ = -1;
    other.status_ = Status::Failed;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // This object's own descriptor goes first; overwriting fd_ would leave it open and its
        // lock held.
        Release();
        fd_ = other.fd_;
        status_ = other.status_;
        problem_ = std::move(other.problem_);
        other.fd_ = -1;
        other.status_ = Status::Failed;
    }
    return *this;
}

void FileLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor of the open file drops its lock
    fd_ = -1;
    // Only a held lock changes its state here. A busy or failed one keeps its reason, and a second
    // call does nothing.
    if (status_ == Status::Held) {
        status_ = Status::Failed;
        problem_ = "was released";
    }
}

FileLock FileLock::TryLock(const fs::path& path) {
    FileLock lock;
    struct stat st {};
    const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // No link is followed to a lock file, and O_NONBLOCK keeps a FIFO at its name from waiting.
    const int fd = folder ? ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                          : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        lock.problem_ = std::string("cannot be opened: ") + std::strerror(errno);
        return lock;
    }
    // Asks about the open descriptor, not the path, so the answer holds for the very file that
    // will be locked.
    if (!folder && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        lock.problem_ = "is not a regular file";
        return lock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since close may overwrite errno before it is read below.
        const int e = errno;
        ::close(fd);
        lock.status_ = e == EWOULDBLOCK ? Status::Busy : Status::Failed;
        lock.problem_ =
            e == EWOULDBLOCK ? "is held by another process" : std::string("cannot be locked: ") + std::strerror(e);
        return lock;
    }
    // From here the object owns the descriptor, and Release closes it. The error paths above close
    // their own.
    lock.fd_ = fd;
    lock.status_ = Status::Held;
    lock.problem_.clear();
    return lock;
}

FileLock FileLock::LockDataFolder(const fs::path& folder) {
    std::error_code ec;
    // The error is not looked at: if the folder could not be made, TryLock fails to open the file
    // in it and says why.
    fs::create_directories(folder, ec);
    const fs::path file = folder / kDataFolderLockFile;
    FileLock lock = TryLock(file);
    if (lock.held()) {
        // The holder's number, for the message a second start gives; the lock does not depend on it.
        const std::string pid = std::to_string(::getpid()) + "\n";
        // Written only once the lock is held, so a second taker never overwrites the holder's
        // number.
        if (::ftruncate(lock.fd_, 0) == 0) (void)!::pwrite(lock.fd_, pid.data(), pid.size(), 0);
    } else if (lock.status_ == Status::Busy) {
        char text[32] = {};
        long pid = 0;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        // Reads at most 31 bytes; parsing stops at the newline, so "4242\n" gives 4242. If no
        // positive number is found, TryLock's general message stays.
        const ssize_t n = fd >= 0 ? ::pread(fd, text, sizeof text - 1, 0) : -1;
        if (fd >= 0) ::close(fd);
        if (n > 0 && std::from_chars(text, text + n, pid).ec == std::errc{} && pid > 0)
            lock.problem_ = fmt::format("is held by process {}", pid);
    }
    return lock;
}

}  // namespace engine
