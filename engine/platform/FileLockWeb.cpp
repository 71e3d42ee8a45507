// The browser build's locks (see FileLock.h): a page is the only process that sees its files,
// so every lock is granted and nothing is opened.
#include "engine/platform/FileLock.h"

#include <system_error>

namespace engine {

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_), status_(other.status_), problem_(std::move(other.problem_)) {
    other.status_ = Status::Failed;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        fd_ = other.fd_;
        status_ = other.status_;
        problem_ = std::move(other.problem_);
        other.status_ = Status::Failed;
    }
    return *this;
}

void FileLock::Release() {
    if (status_ != Status::Held) return;
    status_ = Status::Failed;
    problem_ = "was released";
}

FileLock FileLock::TryLock(const std::filesystem::path&) {
    FileLock lock;
    lock.status_ = Status::Held;
    lock.problem_.clear();
    return lock;
}

FileLock FileLock::LockDataFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return TryLock(folder / kDataFolderLockFile);
}

}  // namespace engine
