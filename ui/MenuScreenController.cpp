// The menu (see MenuScreenController.h).
#include "ui/MenuScreenController.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/ChapterMusic.h"
#include "gameplay/ComfortSettings.h"
#include "services/RateUsManager.h"
#include "ui/LocalizedText.h"
#include "ui/PopupMoreGameController.h"
#include "ui/PopupNoticeController.h"
#include "ui/PressBackKeyController.h"
#include "ui/ScreenServices.h"
#include "ui/SettingScreenController.h"

namespace kestrune {
namespace {

// Start applies the saved settings, sends a new player off to play, or else builds the pages, dots
// and backgrounds from the chapter records. From then on currentDisplayChapter is the state that
// matters: swipes, arrows and dots change it and call Refresh, which brings texts, buttons, music,
// background and strip in line with it. Dragging moves the strip without changing the chapter, and
// letting go sends it back to the displayed page. Play hands its choice to the next scene through
// DataManager, written before the load.
void Show(const engine::Handle<engine::Node>& n, bool shown) {
    if (engine::Node* node = n.get()) node->SetActive(shown);
}

}  // namespace

std::int32_t MenuScreenController::chapterCount() const {
    const GameInformation* catalogue = GameInformation::Instance();
    return catalogue ? static_cast<std::int32_t>(catalogue->chapterInfos.size()) : 0;
}

// Null without a catalogue or when the index lies outside it, so callers check before use. The
// pointer leads into the catalogue's own list and is not a copy.
const ChapterInfo* MenuScreenController::DisplayedChapter() const {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue || currentDisplayChapter < 0 || currentDisplayChapter >= chapterCount()) return nullptr;
    return &catalogue->chapterInfos[static_cast<size_t>(currentDisplayChapter)];
}

// A saved level counts only if it was saved for this chapter; otherwise the record's unlocked
// level replaces it. The result is clamped to the chapter's list: with 20 levels a stored 25 gives
// 19. The inner max keeps the bounds valid for a chapter without levels, which gives 0.
std::int32_t MenuScreenController::LevelPlayStarts(const ChapterInfo& chapter) const {
    const DataManager& data = DataManager::Instance();
    std::int32_t level = data.levelPlaying;
    if (data.chapterPlaying != chapter.chapterID)
        if (const ChapterData* record = data.GetChapterData(chapter.chapterID)) level = record->unlockedLevel;
    const auto levels = static_cast<std::int32_t>(chapter.levelInfos.size());
    return std::clamp(level, 0, std::max(levels - 1, 0));
}

// The strip position that brings a page's centre to the parent's origin, the reverse of the page
// layout in Start. At a width of 1080, chapter 2 has its centre 2700 into the strip, so the strip
// goes to x = -2700.
engine::Vec2 MenuScreenController::PageLocation(std::int32_t chapter) const {
    return {-pageWidth_ * static_cast<float>(chapter) - pageWidth_ / 2, 0};
}

void MenuScreenController::Start() {
    if (auto* keys = PressBackKeyController::instance()) {
        keys->ClearAllCallback();
        keys->openQuitDialog = {this, &MenuScreenController::AskToQuit};
    }
    // Has to come before Refresh, which composes the level line with Translate and does not
    // rewrite it by itself when the language changes later.
    ApplySavedLanguage();
    DataManager& data = DataManager::Instance();
    // The shown page's chapter music starts with the first Refresh (a new player's with play).
    auto& audio = engine::Platform::Audio();
    // The switches act as volumes of 1 or 0. They are set ahead of the early return below, so they
    // hold for a new player's tutorial as well.
    audio.SetCategoryVolume(engine::AudioManager::kMusic, data.musicOn ? 1.f : 0.f);
    audio.SetCategoryVolume(engine::AudioManager::kSfx, data.sfxOn ? 1.f : 0.f);
    ComfortSettings::ApplyTextSize();

    // A new player never sees the menu: straight into tutorial map 1, or back into map 2.
    if (!data.showedTutorial1 || !data.finishTutorialMap2) {
        data.levelPlaying = data.showedTutorial1 ? 1 : 0;
        // The menu is not built for them, so it is not shown either: as the run's first scene it
        // would otherwise be on screen, unfilled, while the fade to the tutorial covers it.
        if (engine::Node* canvas = theCanvas.get()) canvas->SetActive(false);
        Load("Gameplay");
        // The flag is static and outlives this scene, so the popup stays away when the player
        // comes back to the menu later in the same run.
        didShowPopupMoreGame = true;
        return;
    }
    if (!didShowPopupMoreGame) {
        didShowPopupMoreGame = true;
        if (PopupMoreGameController* popup = popupMoreGameController.get()) popup->Show();
        else ScreenServices::Get().ShowMoreGames();
    }

    // One page, dot and background per chapter record (there is one per catalogue chapter).
    if (data.chapterDatas) {
        for (const ChapterData& record : *data.chapterDatas) {
            // A record of a chapter the catalogue no longer has gets no page.
            if (!record.info()) continue;
            if (engine::Node* strip = chaptersContainer.get()) {
                engine::Node* n = engine().Instantiate(chapterPageTemplate, strip);
                auto* page = n ? n->GetComponent<ChapterPageController>() : nullptr;
                if (page) {
                    page->SetData(record);
                    chapterPages.emplace_back(page);
                }
            }
            if (engine::Node* dots = chapterDotsContainer.get()) {
                engine::Node* n = engine().Instantiate(chapterDotTemplate, dots);
                auto* dot = n ? n->GetComponent<ChapterDotController>() : nullptr;
                if (dot) {
                    dot->index = record.id;
                    dot->onClicked = {this, &MenuScreenController::ChapterDotOnClick};
                    chapterDots.emplace_back(dot);
                }
            }
            const ChapterInfo* info = record.info();
            engine::Node* container = chapterBackgroundContainer.get();
            // A chapter whose template name is not in the map falls back to the default template.
            // If that one is empty too, bg stays null and the chapter simply has no background.
            auto it = info ? menuBackgroundTemplates.find(info->menuBackgroundTemplate) : menuBackgroundTemplates.end();
            const engine::NodeTemplate& tmpl =
                it != menuBackgroundTemplates.end() ? it->second : defaultMenuBackgroundTemplate;
            ChapterMenuBackGroundController* bg = nullptr;
            if (container && !tmpl.empty()) {
                engine::Node* n = engine().Instantiate(tmpl, container);
                bg = n ? n->GetComponent<ChapterMenuBackGroundController>() : nullptr;
                if (bg) {
                    n->SetName("MenuBackground" + std::to_string(record.id));
                    // Backgrounds start inactive; Refresh brings in the displayed chapter's one.
                    n->SetActive(false);
                    bg->Hide();
                }
            }
            // Empty places keep the list indexed by chapter number.
            chapterBackgrounds.emplace_back(bg);
        }
    }

    if (SwipeDetection* swipe = swipeDetection.get()) {
        swipe->OnSwipeLeft = {this, &MenuScreenController::OnSwipeLeft};
        swipe->OnSwipeRight = {this, &MenuScreenController::OnSwipeRight};
    }
    // Read before the layout below, because the strip's size, the page positions and PageLocation
    // all depend on it. Without a canvas the default of 1080 stays.
    if (const engine::Node* canvas = theCanvas.get()) pageWidth_ = canvas->RectSize().x;
    if (engine::Node* strip = chaptersContainer.get()) {
        strip->SetSize({pageWidth_ * static_cast<float>(chapterCount()), strip->RectSize().y});
        // Pages sit side by side in the strip, page j's centre at W * j + W / 2 from its left edge.
        for (size_t j = 0; j < chapterPages.size(); ++j)
            if (ChapterPageController* page = chapterPages[j].get())
                page->node()->SetLocalPosition({pageWidth_ * static_cast<float>(j) + pageWidth_ / 2, 0});
        strip->SetLocalPosition(PageLocation(currentDisplayChapter));
    }
    MoveStrip(kFirstMoveSeconds);
    // Only here does the saved chapter become the displayed one. The strip was placed for the
    // earlier value, so Refresh makes it glide to the saved page. With an empty catalogue both
    // bounds are 0.
    currentDisplayChapter = std::clamp(data.chapterPlaying, 0, std::max(chapterCount() - 1, 0));
    Refresh();
    StartRoutine(ShowBannerWhenReady());
}

// Waits without holding up the menu and without a time limit: while no banner is ready, nothing is
// shown or logged.
engine::Routine MenuScreenController::ShowBannerWhenReady() {
    co_await engine::WaitUntil([] { return ScreenServices::Get().IsBannerReady(); });
    ScreenServices::Get().ShowBanner();
    engine::Log::Info("{}", kBannerLog);
}

void MenuScreenController::MoveStrip(float seconds) {
    engine::Node* strip = chaptersContainer.get();
    if (!strip) return;
    // A glide still running would go on writing the position and fight the new one, so it is ended
    // first.
    if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillTweensOf(strip);
    engine::NodeTween::MoveLocal(strip, PageLocation(currentDisplayChapter), seconds);
}

// Callers set currentDisplayChapter first. Calling this again for the same chapter is useful too:
// it sends a dragged strip back to its page.
void MenuScreenController::Refresh() {
    DataManager& data = DataManager::Instance();
    if (data.chapterDatas)
        for (size_t i = 0; i < chapterPages.size() && i < data.chapterDatas->size(); ++i)
            if (ChapterPageController* page = chapterPages[i].get()) page->SetData((*data.chapterDatas)[i]);
    const ChapterInfo* chapter = DisplayedChapter();
    if (engine::Text* t = txtChapterName.get()) t->SetText(chapter ? chapter->chapterName() : std::string());
    if (engine::Text* t = txtChapterInfo.get()) t->SetText(chapter ? chapter->chapterDescription() : std::string());
    for (size_t i = 0; i < chapterDots.size(); ++i)
        if (ChapterDotController* dot = chapterDots[i].get())
            dot->SetState(static_cast<std::int32_t>(i) == currentDisplayChapter);
    MoveStrip(kPageMoveSeconds);
    ChapterMusic::Play(currentDisplayChapter);

    const ChapterData* record = data.GetChapterData(currentDisplayChapter);
    // A chapter without a record counts as locked.
    const bool unlocked = record && record->unlocked;
    const bool infinite = chapter && chapter->isInfinite;
    Show(btnPlay, unlocked);
    Show(btnLevel, unlocked);
    if (engine::Text* t = txtLevel.get()) t->node()->SetActive(unlocked);
    Show(lockedBtnPlay, !unlocked);
    Show(txtChapterLock, !unlocked);
    Show(btnLevelLeft, unlocked && !infinite);
    Show(btnLevelRight, unlocked && !infinite);
    if (engine::Text* t = txtLevel.get()) {
        // The line counts through the whole game, not within the chapter: with startLevel 21,
        // endLevel 40 and a start index of 4 it reads 25/40 after the translated word.
        if (!chapter || infinite || !record) t->SetText("");
        else
            t->SetText(fmt::format("{} {}/{}", Translate("Level"), chapter->startLevel + LevelPlayStarts(*chapter),
                                   chapter->endLevel));
    }

    ChapterMenuBackGroundController* wanted =
        currentDisplayChapter >= 0 && currentDisplayChapter < static_cast<std::int32_t>(chapterBackgrounds.size())
            ? chapterBackgrounds[static_cast<size_t>(currentDisplayChapter)].get()
            : nullptr;
    // Compared first so that a Refresh on the same chapter does not start the slide again. For a
    // chapter without a background the old one still leaves and none replaces it.
    if (wanted != currentBackground.get()) {
        if (ChapterMenuBackGroundController* old = currentBackground.get()) old->Hide();
        if (wanted) wanted->Show();
        currentBackground = wanted;
    }
}

// Swipes and drags ask this so that the pages stay still behind the level list or the settings. A
// missing popup counts as closed.
bool MenuScreenController::PopupOpen() const {
    const auto open = [](const engine::Component* c) { return c && c->node()->activeInHierarchy(); };
    return open(popupLevelController.get()) || open(settingScreen.get());
}

void MenuScreenController::OnSwipeLeft() {
    if (PopupOpen()) return;
    // On the last chapter the index stays, but Refresh still runs and pulls the strip back. An
    // empty catalogue compares with -1, so the index stays there as well.
    if (currentDisplayChapter < chapterCount() - 1) ++currentDisplayChapter;
    Refresh();
}

void MenuScreenController::OnSwipeRight() {
    if (PopupOpen()) return;
    if (currentDisplayChapter > 0) --currentDisplayChapter;
    Refresh();
}

void MenuScreenController::ChapterDotOnClick(ChapterDotController* dot) {
    if (!dot) return;
    currentDisplayChapter = std::clamp(dot->index, 0, std::max(chapterCount() - 1, 0));
    Refresh();
}

void MenuScreenController::OnBeginDrag(engine::PointerEventData& e) { OnDrag(e); }

// The offset is measured from the press point on each event, not added up, so no error builds up.
// Pressed at x = 800 and now at 650, the strip sits 150 left of its page. A running glide is ended
// first, or it would pull the strip from under the finger.
void MenuScreenController::OnDrag(engine::PointerEventData& e) {
    engine::Node* strip = chaptersContainer.get();
    if (!strip || PopupOpen()) return;
    if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillTweensOf(strip);
    // Design units, so the page stays under the finger whatever the window's size.
    strip->SetLocalPosition(PageLocation(currentDisplayChapter) - engine::Vec2{e.pressPosition.x - e.position.x, 0});
}

// Aims at whichever chapter is displayed by now. If a swipe is reported only afterwards, its
// Refresh replaces this glide with one to the new page.
void MenuScreenController::OnEndDrag(engine::PointerEventData& /*e*/) { MoveStrip(kPageMoveSeconds); }

void MenuScreenController::AskToQuit() {
#ifndef __EMSCRIPTEN__  // a page is closed by its browser, never by itself
    PopupNoticeController* notice = PopupNoticeController::instance();
    // One notice serves the whole game, so a second press of the back key must not open it over
    // itself.
    if (!notice || PopupNoticeController::isShowing()) return;
    // The saves are written as the run ends, as for a closed window.
    notice->Show(Translate("quitTitle"), Translate("quitMessage"), Translate("yes"), Translate("no"),
                 {this, &MenuScreenController::Quit}, {});
#endif
}

void MenuScreenController::Quit() { engine().RequestQuit(); }

void MenuScreenController::PlayOnClicked() {
    const ChapterInfo* chapter = DisplayedChapter();
    if (!chapter) return;
    DataManager& data = DataManager::Instance();
    // Must come before chapterPlaying is overwritten, since LevelPlayStarts compares it with this
    // chapter. With level 7 saved for chapter 0 and level 2 unlocked in chapter 1, Play on chapter
    // 1 starts at 2; in the other order it would take the 7.
    data.levelPlaying = LevelPlayStarts(*chapter);
    data.chapterPlaying = chapter->chapterID;
    Load("Gameplay");
}

void MenuScreenController::LevelOnClicked() {
    const ChapterInfo* chapter = DisplayedChapter();
    if (!chapter) return;
    DataManager& data = DataManager::Instance();
    // There is no level to pick here, so play starts at once and levelPlaying keeps its value.
    if (chapter->isInfinite) {
        data.chapterPlaying = chapter->chapterID;
        Load("Gameplay");
        return;
    }
    const ChapterData* record = data.GetChapterData(currentDisplayChapter);
    if (PopupLevelController* popup = popupLevelController.get(); popup && record) popup->Show(*record);
}

void MenuScreenController::SettingOnClick() {
    if (SettingScreenController* settings = settingScreen.get()) settings->Show();
}

void MenuScreenController::Load(const std::string& scene) {
    // Only the scene's name travels with the load, so callers store the chapter and level in
    // DataManager beforehand.
    if (loadScene) loadScene(scene);
    else engine().LoadScene(scene);
}

}  // namespace kestrune
