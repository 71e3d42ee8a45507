// The pause screen: the level and chapter, Continue, Replay and Menu. Play stops once its
// entrance has finished and goes on when it closes (Continue, or the back key).
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/PauseScreen.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PauseController : public PopupBaseController, public PauseScreen {
public:
    engine::Handle<engine::Node> crossPromotion;
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::Text> txtChapter;
    engine::Handle<engine::Image> decorTheme;
    engine::Callback<void(const std::string&)> loadScene;

    void Show() override;
    void ContinueOnClick();
    void ReplayOnClick();
    void MenuOnClick();
    void OnCloseClicked() override;
    void PlayNowOnClick();
    void CrossPromotionPictureOnClick();
    void CrossPromotionCloseOnClick();

    void Start() override;

private:
    void EntranceDone();
    void Resumed();
    void Load(const std::string& scene);
};

}  // namespace kestrune
