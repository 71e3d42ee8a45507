// The pause screen: the level and chapter, Continue, Replay and Menu. Play stops once its
// entrance has finished and goes on when it closes (Continue, or the back key). It lies above
// everything of the play scene, the tutorial included, and hides the play and the `covered`
// layers (the tutorial's text and highlight) while it is up. A level that ends while it is
// open or opening dismisses it without handing play back.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/ui/CanvasGroup.h"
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
    // Layers drawn over the play that the screen hides while it is up (the tutorial's).
    std::vector<engine::Handle<engine::CanvasGroup>> covered;

    void Show() override;
    void Dismiss() override;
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
    void Dismissed();
    void SetCoveredShown(bool shown);
    void Load(const std::string& scene);
};

}  // namespace kestrune
