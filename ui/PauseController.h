// The pause screen, in its first form: the level and chapter, Continue, Replay and Menu. Play
// stops once its entrance has finished and goes on when it is closed (also by the back key).
// The advertisement step and the cross-promotion panel come with the pause screen's own work.
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/ui/Text.h"
#include "gameplay/PauseScreen.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PauseController : public PopupBaseController, public PauseScreen {
public:
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::Text> txtChapter;
    engine::Callback<void(const std::string&)> loadScene;

    void Show() override;
    void ContinueOnClick();
    void ReplayOnClick();
    void MenuOnClick();
    void OnCloseClicked() override;

private:
    void Load(const std::string& scene);
};

}  // namespace kestrune
