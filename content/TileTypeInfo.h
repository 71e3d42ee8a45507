// A tile type of a chapter: two tiles match when their ids are equal. The pictures are asset
// paths (shown while the tile can be picked / while another tile covers it).
#pragma once

#include <cstdint>
#include <string>

namespace kestrune {

struct TileTypeInfo {
    std::int32_t id = 0;
    std::string sprReveal;
    std::string sprCover;
};

}  // namespace kestrune
