// The settings popup of the menu: music, sound-effect, high-contrast, "Share play data" and the
// two comfort switches (reduced motion, larger text: gameplay/ComfortSettings.h) that act at
// once and are saved, a line on playing by keys or pad, the language chooser stepping through the catalogue's language codes (every text on
// screen changes at once and the menu is refreshed), the two rating buttons, and the store,
// social, privacy and terms links opened through the platform's URL opener.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "ui/PopupBaseController.h"
#include "ui/ToggleController.h"

namespace kestrune {

class MenuScreenController;

class SettingScreenController : public PopupBaseController {
public:
    engine::Handle<MenuScreenController> menuScreen;
    engine::Handle<ToggleController> musicToggle;
    engine::Handle<ToggleController> sfxToggle;
    // The high-contrast tile pictures (a player setting of its own, see content/TileArt.h).
    engine::Handle<ToggleController> highContrastToggle;
    // "Share play data": whether the game's events are uploaded (services/PlayDataSharing.h).
    engine::Handle<ToggleController> shareToggle;
    engine::Handle<ToggleController> reducedMotionToggle;
    engine::Handle<ToggleController> largerTextToggle;
    engine::Handle<engine::Text> txtLanguage;

    void Show();

    void RateUs14OnClick();
    void RateUs5OnClick();
    void GooglePlayOnClick();
    void InstagramOnClick();
    void FacebookOnClick();
    void LeftLanguageOnClick();
    void RightLanguageOnClick();
    void PrivacyPolicyOnClick();
    void TermOfServiceOnClick();

    // The position the left (forward) and right (backward) buttons select from `current` in
    // `codes`; -1 for an empty list.
    [[nodiscard]] static int StepLanguage(const std::vector<std::string>& codes, const std::string& current,
                                          int direction);

    void Start() override;

private:
    void MusicChanged();
    void SfxChanged();
    void HighContrastChanged();
    void ShareChanged();
    void ReducedMotionChanged();
    void LargerTextChanged();
    void SelectLanguage(int direction);
    void OpenLink(const std::string& url, const char* what);
    void ShowOpenableLinks();
    [[nodiscard]] static std::string RatingLink();
};

}  // namespace kestrune
