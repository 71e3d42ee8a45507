// The win screen, in its first form: the level that was won and its score, Next (the next level,
// through the two tutorial maps into the first chapter) and Menu. The reward bar, the confetti,
// the advertisement step and the cross-promotion panel come with the win screen's own work; until
// then this is the least that shows the result and moves the player on.
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/WinScreen.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class WinScreenController : public PopupBaseController, public WinScreen {
public:
    // ---- scene data ----
    engine::Handle<engine::Text> winText;
    engine::Handle<engine::Button> nextButton;
    engine::Handle<engine::Button> menuButton;
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::Text> txtChapter;
    engine::Handle<engine::Text> txtScore;
    // Scene change behind the fade (the scene builder sets the scene loader here); empty: the
    // engine loads the scene directly.
    engine::Callback<void(const std::string&)> loadScene;

    void Show(bool isWinNewLevel) override;
    [[nodiscard]] bool IsOpen() const override;

    // Chooses the next level and reloads the play scene.
    void NextOnClick();
    void MenuButtonOnClick();

private:
    void Load(const std::string& scene);
};

}  // namespace kestrune
