// The one file a command reads, as named on its command line: a path, or "-" for standard input
// (`kestrune-tools level info - < Level3Shape.png`). Standard input is read whole, up to the
// same limit as a file, so `- < /dev/zero` ends; a path is read as a regular file only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/picture/Picture.h"

namespace kestrune::tools {

[[nodiscard]] bool IsStandardInput(const std::string& name);
// The input as messages name it: its path, or "standard input".
[[nodiscard]] std::string InputName(const std::string& name);
// Reads the whole input into `out`. False with `error` naming it and what is wrong.
[[nodiscard]] bool ReadInput(const std::string& name, std::string& out, std::string& error,
                             std::size_t maxBytes = engine::kDefaultMaxFileBytes);
// Standard input can be read once: false with `error` when `names` give "-" more than once.
[[nodiscard]] bool StandardInputOnce(const std::vector<std::string>& names, std::string& error);
// A PNG from a path or standard input; the error names the input.
[[nodiscard]] engine::Picture::LoadResult LoadPictureInput(const std::string& name);

}  // namespace kestrune::tools
