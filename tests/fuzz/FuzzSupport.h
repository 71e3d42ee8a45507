// What the fuzz targets share: a content folder made once per process, holding one valid level
// image and one level record, so records and catalogues that name files find something real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrune::fuzz {

// Images/L.png (18 x 9, a few tiles), Infos/LevelInfo1.asset naming it, config.json.
[[nodiscard]] const std::filesystem::path& ContentRoot();
[[nodiscard]] inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace kestrune::fuzz
