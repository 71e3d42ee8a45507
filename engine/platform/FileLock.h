// An advisory lock on a file or a folder, held while the object lives: flock(2), which the
// system releases when the process ends however it ends, so a kill never leaves a stale lock.
//
// One running game per data folder: the game takes the data folder's lock ("kestrune.lock" in
// it) before it reads or writes anything there, and so does every tool that writes there; a
// second taker is told, by process number where the holder wrote it, and touches nothing.
// The level order on disk is guarded the same way, by a lock on the levels folder itself.
//
// The browser build (FileLockWeb.cpp) grants every lock: a page has no other process, and two
// tabs of one game are told apart where the page stores its data.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class FileLock {
public:
    enum class Status {
        Held,    // ours until Release() or the object's end
        Busy,    // another process (or another lock object of this one) holds it
        Failed,  // could not be asked for (no such folder, no permission, not a regular file)
    };

    static constexpr const char* kDataFolderLockFile = "kestrune.lock";

    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `path` without waiting: a folder is locked as itself, anything else as a
    // regular file, made empty when missing.
    [[nodiscard]] static FileLock TryLock(const std::filesystem::path& path);
    // The lock of a data folder (made when missing); the holder's process number is written in
    // the lock file, so a second taker can name it.
    [[nodiscard]] static FileLock LockDataFolder(const std::filesystem::path& folder);

    [[nodiscard]] Status status() const { return status_; }
    [[nodiscard]] bool held() const { return status_ == Status::Held; }
    // Why the lock is not held, in words ("is held by process 4242", "cannot be opened: ...");
    // empty when it is. The caller names the file.
    [[nodiscard]] const std::string& problem() const { return problem_; }
    void Release();

private:
    int fd_ = -1;
    Status status_ = Status::Failed;
    std::string problem_ = "was never taken";
};

}  // namespace engine
