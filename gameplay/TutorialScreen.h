// What the game controller asks of the tutorial (the tutorial layer builds it): start the
// scripted steps of the tutorial map being played.
#pragma once

namespace kestrune {

class TutorialScreen {
public:
    virtual ~TutorialScreen() = default;
    virtual void Show() = 0;
    // The scripted steps run (they take the input meanwhile).
    [[nodiscard]] virtual bool running() const { return false; }
};

}  // namespace kestrune
