// The one way the project reads and writes whole files.
//
// Reading takes regular files only (a FIFO, a device such as /dev/zero or a folder would block
// or never end), refuses a file above a size limit before reading it, and reads it in one go.
// A missing file is told apart from one that exists but cannot be read (no permission, a link
// to nothing, a link loop): callers must never take the second for the first and write over it.
//
// Writing is atomic: the bytes go to a temporary file with a unique name in the target's own
// folder, which is flushed and synced, renamed over the target, and then the folder is synced.
// On any error the old file is intact and no temporary file is left; the error says which step
// failed and why. A write that reports success survives a crash or a power cut right after it.
// Only a regular file is ever replaced: a device node, FIFO, socket or folder at the name is an
// error and stays as it is (renaming over /dev/null would replace the system's node). A link to
// a regular file is written through; a link to anything else, or to nothing, is refused too,
// so a write never lands where nobody meant a file to be.
// Temporary names fit any name the folder allows (a long name is shortened and made unique by a
// hash of the whole name). A killed writer's temporary is removed by the next write of the same
// file, once no live process of that number can own it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class FileReadStatus {
    Ok,
    Missing,     // nothing at that path (not even a link)
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // above the caller's limit
    Failed,      // exists but cannot be opened or read (permission, dangling link, link loop, I/O)
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Ok;
    // Empty on success; otherwise what is wrong in words ("the file does not exist", "is a FIFO,
    // not a regular file", "cannot be read: Permission denied"). The caller names the file.
    std::string error;
    [[nodiscard]] bool ok() const { return status == FileReadStatus::Ok; }
};

// Files above this are refused unless the caller passes another limit.
inline constexpr std::size_t kDefaultMaxFileBytes = 64u << 20;

// Reads the whole regular file `file` into `out` (replacing its contents).
[[nodiscard]] FileReadResult ReadRegularFile(const std::filesystem::path& file, std::string& out,
                                             std::size_t maxBytes = kDefaultMaxFileBytes);

// Writes `bytes` to `target` atomically (see above), creating missing parent folders. A new file
// gets the usual permissions (0666 less the umask); a replaced file keeps its own; a link to a
// regular file is written through (the link stays). Returns false
// with `error` saying what failed (it names the file); the old file is then untouched.
struct WriteOptions {
    // Off for many new files written into one folder that the caller syncs once at the end
    // (SyncFolder): until then a power cut may lose the new names, never a file's bytes.
    bool syncFolder = true;
};
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr,
                         const WriteOptions& options = {});

// Makes the names in `folder` (files made, renamed or removed there) durable. False when the
// folder cannot be opened or synced.
bool SyncFolder(const std::filesystem::path& folder);

// The name (in the target's folder) of the temporary file that the writer in process `pid` uses
// for its write number `serial`; tests make a killed writer's leftovers with it.
[[nodiscard]] std::string TemporaryFileName(const std::filesystem::path& target, long pid, unsigned serial);

}  // namespace engine
