// What the game controller asks of the lose screen (ui/ builds it): open once per loss, and
// call `onDoneAd` (the controller's Revive) after a successful revival.
#pragma once

#include "engine/core/Callback.h"

namespace kestrune {

class LoseScreen {
public:
    virtual ~LoseScreen() = default;
    virtual void Show() = 0;
    engine::Action onDoneAd;
};

}  // namespace kestrune
