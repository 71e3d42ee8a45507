// The play screens' shared helpers (see PlayScreens.h).
#include "ui/PlayScreens.h"

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Sprite.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelTitle.h"
#include "gameplay/RemoteConfig.h"
#include "ui/ScreenServices.h"

namespace kestrune::playscreens {

// Helpers that read the saved record and the chapter catalogue to fill and gate the play scene's
// screens. ShowPlayedLevel sets the two labels and passes the result of PlayingChapter on to
// SetDecor; the label, node and decor helpers skip a handle that resolves to nothing, so a screen
// may lack those parts. No state is kept here: it is read from and written to DataManager,
// GameInformation and the playing GameController.
const ChapterInfo* PlayingChapter() {
    const GameInformation* catalogue = GameInformation::Instance();
    const DataManager& data = DataManager::Instance();
    if (!catalogue || data.chapterPlaying < 0 ||
        data.chapterPlaying >= static_cast<std::int32_t>(catalogue->chapterInfos.size()))
        return nullptr;
    return &catalogue->chapterInfos[static_cast<size_t>(data.chapterPlaying)];
}

void ResetDailyBannerCount() {
    DataManager& data = DataManager::Instance();
    // The day is stored together with the zero, so further calls on the same day find it current
    // and keep the count.
    if (!data.lastDayShowLumadelBanner.IsToday()) {
        data.lastDayShowLumadelBanner = DateTime::Today();
        data.showLumadelBannerCount = 0;
    }
}

bool InterstitialAllowed(bool requireTutorialDone) {
    const DataManager& data = DataManager::Instance();
    if (requireTutorialDone && !data.finishTutorialMap2) return false;
    // Reaching the minimum is enough: with a configured 3, a playCount of 2 is refused and 3 goes
    // on to the readiness check.
    if (data.playCount < RemoteConfig::GetIntValue(kMinGamePlayToShowAds)) return false;
    return ScreenServices::Get().IsInterstitialReady();
}

void OpenPromotedGameStore() {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue || catalogue->lumadelsStoreLink.empty()) return;
    if (!engine::Platform::Urls().Open(catalogue->lumadelsStoreLink))
        engine::Log::Warning("Could not open the promoted game's store page");
}

void PlayPromotedGame() { OpenPromotedGameStore(); }

void SetPlayShown(bool shown) {
    GameController* game = ScreenServices::PlayingGame();
    if (!game) return;
    game->SetUIActive(shown);
    // Only the alpha changes, so the nodes stay active; an area without a CanvasGroup is left as
    // it is.
    for (const engine::Handle<engine::Node>* area : {&game->playLayout, &game->animatedTileContainer})
        if (engine::Node* n = area->get())
            if (auto* group = n->GetComponent<engine::CanvasGroup>()) group->SetAlpha(shown ? 1.f : 0.f);
}

void ShowPlayedLevel(const engine::Handle<engine::Text>& level, const engine::Handle<engine::Text>& chapter,
                     const engine::Handle<engine::Image>& decor) {
    const LevelTitle title = TitleOfPlayedLevel();
    SetLabel(level, title.level);
    SetLabel(chapter, title.chapter);
    // Until finishTutorialMap2 is set, the null chapter makes SetDecor hide the picture, whatever
    // chapterPlaying holds.
    SetDecor(decor, DataManager::Instance().finishTutorialMap2 ? PlayingChapter() : nullptr);
}

void SetLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->SetText(text);
}

void ShowNode(const engine::Handle<engine::Node>& node, bool shown) {
    if (engine::Node* n = node.get()) n->SetActive(shown);
}

void SetDecor(const engine::Handle<engine::Image>& image, const ChapterInfo* chapter) {
    engine::Image* i = image.get();
    if (!i) return;
    // Without a picture the band would show as a plain white strip across the panel.
    const bool shown = chapter && !chapter->sprDecorTheme.empty();
    i->node()->SetActive(shown);
    if (shown) i->sprite = engine::Sprite::Load(chapter->sprDecorTheme);
}

}  // namespace kestrune::playscreens
