// Content files are read whole with a size limit, regular files only (engine/core/Files.h), and
// written atomically through the engine's one writer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrune {

struct ContentFiles {
    // Content text files larger than this are refused rather than read into memory.
    static constexpr std::size_t kMaxTextBytes = 16u << 20;

    // Returns false with `error` saying what is wrong (the caller names the file) when it cannot
    // be read, is not a regular file or is too large.
    [[nodiscard]] static bool ReadText(const std::filesystem::path& file, std::string& out, std::string* error,
                                       std::size_t maxBytes = kMaxTextBytes);
    // engine::WriteFileAtomically: on failure the target is left as it was, no temporary file
    // remains and `error` names the file and what went wrong.
    [[nodiscard]] static bool WriteAtomically(const std::filesystem::path& file, std::string_view data,
                                              std::string* error);
};

}  // namespace kestrune
