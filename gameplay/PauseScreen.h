// What the game controller asks of the pause screen (ui/ builds it).
#pragma once

#include "engine/core/Callback.h"

namespace kestrune {

class PauseScreen {
public:
    virtual ~PauseScreen() = default;
    virtual void Show() = 0;
    // The level ended (won or lost) while the screen was open or opening: it goes away without
    // handing play back, so the win or lose screen is the only one up.
    virtual void Dismiss() {}
    // Filled by the game controller: the screen is in (play stops), Continue gave play back.
    engine::Action onPaused;
    engine::Action onResumed;
};

}  // namespace kestrune
