// Whether the screensaver (and the display's power saving) may start. A player thinking over a
// board touches nothing for minutes, so the game holds it off while a level is being played and
// lets it start everywhere else: menus, pause, popups, a window in the background. The window
// backend installs one as an engine service for its run and applies the wish between frames;
// headless runs have none.
#pragma once

namespace engine {

class ScreenSaver {
public:
    void HoldOff(bool heldOff) { heldOff_ = heldOff; }
    [[nodiscard]] bool heldOff() const { return heldOff_; }

private:
    bool heldOff_ = false;
};

}  // namespace engine
