// The settings popup (see SettingScreenController.h).
#include "ui/SettingScreenController.h"

#include <algorithm>

#include "content/GameInformation.h"
#include "content/TileArt.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "gameplay/ComfortSettings.h"
#include "services/PlayDataSharing.h"
#include "ui/MenuScreenController.h"
#include "ui/ScreenServices.h"

namespace kestrune {

// Fills the popup from the current settings, applies each change the player makes at once, and
// opens outside links. Start copies the values into the toggles and binds a handler to each; a
// later press runs that handler, which reads the toggle and passes its state to the audio, the
// tile pictures, the sharing switch or the saved data. Showing the popup first decides which link
// buttons are active, so they are already right when it comes in. Toggles, labels and the
// catalogue may be absent; the part that needs them is then skipped.
void SettingScreenController::Show() {
    ShowOpenableLinks();
    PopupBaseController::Show();
}

// A missing catalogue gives an empty link, which OpenLink logs instead of opening. The store's web
// link is returned without being tested, so ShowOpenableLinks still has to ask whether the result
// can be opened.
std::string SettingScreenController::RatingLink() {
    const GameInformation* c = GameInformation::Instance();
    if (!c) return {};
    // The store app's rating link where the system has the store; else the store's web page.
    const std::string rating = c->GetRatingURL();
    return engine::Platform::Urls().CanOpen(rating) ? rating : c->googlePlayLink;
}

void SettingScreenController::ShowOpenableLinks() {
    const GameInformation* c = GameInformation::Instance();
    if (!c) return;
    const engine::UrlOpener& urls = engine::Platform::Urls();
    // A button for a link this system cannot open (or none is configured) would do nothing.
    const std::pair<const char*, std::string> links[] = {
        {"RateUs5Button", RatingLink()},
        {"GooglePlayButton", c->googlePlayLink},
        {"InstagramButton", c->instagramLink},
        {"FacebookButton", c->fanpageLink},
        {"PrivacyPolicyButton", c->privacyPolicyLink},
        {"TermOfServiceButton", c->termOfServiceLink},
    };
    // Buttons are found by node name, so one renamed in the scene is skipped silently and keeps
    // the state it had. The state is written both ways: a button hidden at one showing comes back
    // at the next if its link can then be opened.
    for (const auto& [button, url] : links)
        if (engine::Node* n = node()->FindDescendant(button)) n->SetActive(urls.CanOpen(url));
}

// ChangeValue does not call back, so filling in the values here neither marks the data dirty nor
// sets a volume again.
void SettingScreenController::Start() {
    const DataManager& data = DataManager::Instance();
    if (ToggleController* t = musicToggle.get()) {
        t->ChangeValue(data.musicOn);
        t->onValueChangedByUser = {this, &SettingScreenController::MusicChanged};
    }
    if (ToggleController* t = sfxToggle.get()) {
        t->ChangeValue(data.sfxOn);
        t->onValueChangedByUser = {this, &SettingScreenController::SfxChanged};
    }
    if (ToggleController* t = highContrastToggle.get()) {
        t->ChangeValue(TileArt::HighContrast());
        t->onValueChangedByUser = {this, &SettingScreenController::HighContrastChanged};
    }
    if (ToggleController* t = shareToggle.get()) {
        t->ChangeValue(PlayDataSharing::IsOn());
        t->onValueChangedByUser = {this, &SettingScreenController::ShareChanged};
    }
    if (ToggleController* t = reducedMotionToggle.get()) {
        t->ChangeValue(data.reducedMotion);
        t->onValueChangedByUser = {this, &SettingScreenController::ReducedMotionChanged};
    }
    if (ToggleController* t = largerTextToggle.get()) {
        t->ChangeValue(data.largerText);
        t->onValueChangedByUser = {this, &SettingScreenController::LargerTextChanged};
    }
    if (engine::Text* t = txtLanguage.get()) {
        const engine::Localization& words = engine::Platform::Localize();
        // Until a language code is stored, the name shown is that of the language the localization
        // is using now.
        t->SetText(words.DisplayName(data.currentLanguageCode.value_or(words.CurrentLanguageCode())));
    }
}

// The switch becomes a volume for the whole music category, 1 for on and 0 for off. The flag is
// stored as well, because Start fills the toggle from it and not from the volume.
void SettingScreenController::MusicChanged() {
    const ToggleController* t = musicToggle.get();
    if (!t) return;
    engine::Platform::Audio().SetCategoryVolume(engine::AudioManager::kMusic, t->isOn ? 1.f : 0.f);
    DataManager::Instance().musicOn = t->isOn;
    DataManager::MarkDirty();
}

void SettingScreenController::SfxChanged() {
    const ToggleController* t = sfxToggle.get();
    if (!t) return;
    engine::Platform::Audio().SetCategoryVolume(engine::AudioManager::kSfx, t->isOn ? 1.f : 0.f);
    DataManager::Instance().sfxOn = t->isOn;
    DataManager::MarkDirty();
}

// The value goes to TileArt, which is also where Start reads it; DataManager is not touched here,
// unlike in the music and sound handlers.
void SettingScreenController::HighContrastChanged() {
    if (const ToggleController* t = highContrastToggle.get()) TileArt::SetHighContrast(t->isOn);
}

void SettingScreenController::ShareChanged() {
    if (const ToggleController* t = shareToggle.get()) PlayDataSharing::Set(t->isOn);
}

void SettingScreenController::ReducedMotionChanged() {
    if (const ToggleController* t = reducedMotionToggle.get()) {
        DataManager::Instance().reducedMotion = t->isOn;
        DataManager::MarkDirty();
    }
}

void SettingScreenController::LargerTextChanged() {
    if (const ToggleController* t = largerTextToggle.get()) {
        // The flag is stored before the text size is applied, so the new choice is already in
        // place when the labels are updated.
        DataManager::Instance().largerText = t->isOn;
        DataManager::MarkDirty();
        // Every label on screen, this popup's too, at once.
        ComfortSettings::ApplyTextSize();
    }
}

// Steps with wrap-around at both ends. With three codes, a step forward from position 2 gives 3,
// which is past the last, so 0; a step backward from 0 gives -1, so 2. A code that is not in the
// list counts as position -1: forward then selects 0 and backward selects the last. Any direction
// that is not positive steps backward.
int SettingScreenController::StepLanguage(const std::vector<std::string>& codes, const std::string& current,
                                          int direction) {
    if (codes.empty()) return -1;
    const auto found = std::find(codes.begin(), codes.end(), current);
    const int i = found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
    const int last = static_cast<int>(codes.size()) - 1;
    if (direction > 0) return i + 1 > last ? 0 : i + 1;
    return i - 1 < 0 ? last : i - 1;
}

void SettingScreenController::SelectLanguage(int direction) {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue) return;
    DataManager& data = DataManager::Instance();
    engine::Localization& words = engine::Platform::Localize();
    const int next = StepLanguage(catalogue->allLanguageCodes, data.currentLanguageCode.value_or(""), direction);
    // No language to choose from: the arrows do nothing.
    if (next < 0) return;
    const std::string& code = catalogue->allLanguageCodes[static_cast<size_t>(next)];
    // A refused language is only logged. Its code is still stored and shown below, so the next
    // press steps on from it and the chooser does not stick at that entry.
    if (!words.SetLanguage(code)) engine::Log::Warning("Settings: the terms table has no language \"{}\"", code);
    data.currentLanguageCode = code;
    DataManager::MarkDirty();
    if (engine::Text* t = txtLanguage.get()) t->SetText(words.DisplayName(code));
    // The menu is refreshed last, when the new language is already set and stored.
    if (MenuScreenController* menu = menuScreen.get()) menu->Refresh();
}

// The left button steps forward through the list, the right one backward.
void SettingScreenController::LeftLanguageOnClick() { SelectLanguage(+1); }
void SettingScreenController::RightLanguageOnClick() { SelectLanguage(-1); }

// `what` only names the link in the log. Neither an empty link nor a failed opening is reported to
// the player.
void SettingScreenController::OpenLink(const std::string& url, const char* what) {
    if (url.empty()) {
        engine::Log::Warning("Settings: no {} link is configured", what);
        return;
    }
    if (!engine::Platform::Urls().Open(url)) engine::Log::Warning("Settings: could not open the {} link", what);
}

void SettingScreenController::RateUs14OnClick() { ScreenServices::Get().ShowRatingFeedback(); }

// With no catalogue this still reaches OpenLink, with an empty link, and logs a warning; the
// handlers below return silently in that case.
void SettingScreenController::RateUs5OnClick() { OpenLink(RatingLink(), "rating"); }
void SettingScreenController::GooglePlayOnClick() {
    if (const GameInformation* c = GameInformation::Instance()) OpenLink(c->googlePlayLink, "store");
}
void SettingScreenController::InstagramOnClick() {
    if (const GameInformation* c = GameInformation::Instance()) OpenLink(c->instagramLink, "Instagram");
}
void SettingScreenController::FacebookOnClick() {
    if (const GameInformation* c = GameInformation::Instance()) OpenLink(c->fanpageLink, "fan page");
}
void SettingScreenController::PrivacyPolicyOnClick() {
    if (const GameInformation* c = GameInformation::Instance()) OpenLink(c->privacyPolicyLink, "privacy policy");
}
void SettingScreenController::TermOfServiceOnClick() {
    if (const GameInformation* c = GameInformation::Instance()) OpenLink(c->termOfServiceLink, "terms of service");
}

}  // namespace kestrune
