// What the game controller asks of the win screen (ui/ builds it). A level that is won opens it
// once; `IsOpen` keeps a second win in the same level from opening it again.
#pragma once

namespace kestrune {

class WinScreen {
public:
    virtual ~WinScreen() = default;
    // `isWinNewLevel`: the level is won for the first time in this chapter.
    virtual void Show(bool isWinNewLevel) = 0;
    [[nodiscard]] virtual bool IsOpen() const = 0;
};

}  // namespace kestrune
