// Whole-file reading with a size limit, and atomic writing (temporary file, flush, rename) so a
// crash or a full disk never leaves half a content file behind.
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
    // be read or is too large.
    [[nodiscard]] static bool ReadText(const std::filesystem::path& file, std::string& out, std::string* error,
                                       std::size_t maxBytes = kMaxTextBytes);
    // Writes `data` to `file` through "<file>.tmp" and a rename; on failure the target is left
    // as it was, the temporary file removed and `error` says what went wrong.
    [[nodiscard]] static bool WriteAtomically(const std::filesystem::path& file, std::string_view data,
                                              std::string* error);
};

}  // namespace kestrune
