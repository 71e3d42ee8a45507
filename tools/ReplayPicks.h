// The picks `kestrune-tools replay` plays: the list `solve --json` prints under "picks" (or that
// list on its own), each pick a tile of the dealt board named by its layer and cell,
// {"layer": 2, "pos": [4, 7]}. Shared by the command and its fuzz target.
#pragma once

#include <string>
#include <vector>

#include "gameplay/model/Board.h"

namespace kestrune::tools {

// The tiles of `layout` the picks name, in order. False with `error` (naming the pick) when the
// text is not such a list, a number is no layer or cell number, or a pick names no tile.
[[nodiscard]] bool ReadReplayPicks(const std::string& text, const BoardLayout& layout, std::vector<int>& picks,
                                   std::string& error);

}  // namespace kestrune::tools
