// The state of one board cell: a tile that can be picked, a tile under the layer above, or
// nothing (an empty cell of the level image, or a tile that has been picked).
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrune {

enum class TileState : std::int32_t { Revealed = 0, Covered = 1, Empty = 2 };

[[nodiscard]] constexpr std::string_view TileStateName(TileState state) {
    switch (state) {
        case TileState::Revealed: return "Revealed";
        case TileState::Covered: return "Covered";
        case TileState::Empty: return "Empty";
    }
    return "?";
}

}  // namespace kestrune
