// What the slot bar asks of the extra-cell popup (built with the offers): open it, and call
// `onDoneAd` (the bar's AddCell) once the player has earned the extra cell.
#pragma once

#include "engine/core/Callback.h"

namespace kestrune {

class AddCellScreen {
public:
    virtual ~AddCellScreen() = default;
    virtual void Show() = 0;
    engine::Action onDoneAd;
};

}  // namespace kestrune
