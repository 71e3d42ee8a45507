// A help item's icon (reward popup, flying-item effect). Sprites are asset paths the renderer
// loads later.
#pragma once

#include <string>

#include "content/HelpItemType.h"

namespace kestrune {

struct HelpItemInfo {
    HelpItemType type = HelpItemType::Undo;
    std::string sprite;
};

}  // namespace kestrune
