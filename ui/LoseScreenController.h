// The lose screen, in its first form: the level that was lost, Replay and Menu. The revival paid
// by a rewarded video (its countdown and onDoneAd) and the advertisement step come with the lose
// screen's own work and the advertising; until then this is the least that shows the loss and
// lets the player play again. The back key closes it back into play, as the full screen does.
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/ui/Text.h"
#include "gameplay/LoseScreen.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class LoseScreenController : public PopupBaseController, public LoseScreen {
public:
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::Text> txtChapter;
    engine::Callback<void(const std::string&)> loadScene;

    void Show() override;
    void ReplayOnClick();
    void MenuOnClick();
    void OnCloseClicked() override;

private:
    void Load(const std::string& scene);
};

}  // namespace kestrune
