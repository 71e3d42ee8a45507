// The menu: sends a player who has not finished the tutorial straight into the tutorial maps;
// everyone else gets one swipeable page per chapter (name, description, art, its menu background
// and the player's progress), the dot row, Play, the level list, the settings, the music and
// sound switches applied, the more-games popup once per run and the banner once one is ready.
//
// Any number of chapters works, the endless one included (no level line, no arrows; its level
// button starts play at once). The displayed chapter never leaves the catalogue's range.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "ui/ChapterDotController.h"
#include "ui/ChapterMenuBackGroundController.h"
#include "ui/ChapterPageController.h"
#include "ui/PopupLevelController.h"
#include "ui/SwipeDetection.h"

namespace kestrune {

class PopupMoreGameController;
class SettingScreenController;
struct ChapterInfo;

class MenuScreenController : public engine::Component,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
public:
    static constexpr float kFirstMoveSeconds = 0.2f;
    static constexpr float kPageMoveSeconds = 0.5f;
    static constexpr const char* kBannerLog = "Show banner";

    // ---- scene data ----
    engine::Handle<PopupMoreGameController> popupMoreGameController;  // may be absent
    engine::Handle<engine::Node> theCanvas;                           // its width is the page width
    engine::Handle<SwipeDetection> swipeDetection;
    engine::Handle<engine::Node> chaptersContainer;  // the strip; pivot at its left edge
    engine::NodeTemplate chapterPageTemplate;        // root carries a ChapterPageController
    engine::Handle<engine::Node> chapterBackgroundContainer;
    // The chapters' menu backgrounds by template name; each root carries a
    // ChapterMenuBackGroundController.
    std::map<std::string, engine::NodeTemplate> menuBackgroundTemplates;
    // For chapters whose background is not among the templates.
    engine::NodeTemplate defaultMenuBackgroundTemplate;
    engine::Handle<engine::Node> chapterDotsContainer;
    engine::NodeTemplate chapterDotTemplate;  // root carries a ChapterDotController
    engine::Handle<engine::Text> txtChapterName;
    engine::Handle<engine::Text> txtChapterInfo;
    engine::Handle<engine::Node> btnPlay;
    engine::Handle<engine::Node> lockedBtnPlay;
    engine::Handle<engine::Node> btnLevelLeft;
    engine::Handle<engine::Node> btnLevelRight;
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::Node> txtChapterLock;
    engine::Handle<engine::Node> btnLevel;
    engine::Handle<PopupLevelController> popupLevelController;
    engine::Handle<SettingScreenController> settingScreen;
    // Scene change behind the fade (the scene builder sets it); empty: the engine loads directly.
    engine::Callback<void(const std::string&)> loadScene;

    std::int32_t currentDisplayChapter = 0;
    // The more-games popup has been shown (or skipped) in this run.
    static inline bool didShowPopupMoreGame = false;

    // ---- built at start ----
    std::vector<engine::Handle<ChapterPageController>> chapterPages;
    std::vector<engine::Handle<ChapterMenuBackGroundController>> chapterBackgrounds;
    std::vector<engine::Handle<ChapterDotController>> chapterDots;

    void Refresh();
    void ChapterDotOnClick(ChapterDotController* dot);
    void OnSwipeLeft();
    void OnSwipeRight();
    // The back key with nothing open: "Quit?", and Yes ends the run.
    void AskToQuit();
    void Quit();
    void PlayOnClicked();
    void LevelOnClicked();
    void SettingOnClick();
    // The arrows beside the level line page through the chapters.
    void LevelLeftOnClick() { OnSwipeRight(); }
    void LevelRightOnClick() { OnSwipeLeft(); }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void Start() override;

    [[nodiscard]] float pageWidth() const { return pageWidth_; }
    [[nodiscard]] engine::Vec2 PageLocation(std::int32_t chapter) const;

private:
    [[nodiscard]] std::int32_t chapterCount() const;
    [[nodiscard]] const ChapterInfo* DisplayedChapter() const;
    // The level index Play starts in `chapter`, which its level line names: the saved level
    // when it is this chapter's (kept inside it), else the chapter's newest unlocked level.
    [[nodiscard]] std::int32_t LevelPlayStarts(const ChapterInfo& chapter) const;
    [[nodiscard]] bool PopupOpen() const;
    void MoveStrip(float seconds);
    void Load(const std::string& scene);
    engine::Routine ShowBannerWhenReady();

    float pageWidth_ = 1080;
    engine::Handle<ChapterMenuBackGroundController> currentBackground;
};

}  // namespace kestrune
