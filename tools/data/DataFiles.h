// How the data tools put files on disk: every export is written whole or not at all (temporary
// file, flush, rename), so a designer never opens half a CSV after a full disk or a crash.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrune::datatools {

// Replaces `file` with `text`. Returns false with `error` saying what went wrong; the previous
// file, if any, is then untouched and no temporary file is left behind.
[[nodiscard]] bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string* error);

}  // namespace kestrune::datatools
