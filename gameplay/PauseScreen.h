// What the game controller asks of the pause screen (ui/ builds it).
#pragma once

namespace kestrune {

class PauseScreen {
public:
    virtual ~PauseScreen() = default;
    virtual void Show() = 0;
};

}  // namespace kestrune
