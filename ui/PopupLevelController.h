// The level list of a chapter: one button per level; an open level starts at once.
#pragma once

#include <string>

#include "content/ChapterInfo.h"
#include "data/ChapterData.h"
#include "engine/core/Callback.h"
#include "engine/core/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/LevelButtonController.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PopupLevelController : public PopupBaseController {
public:
    engine::NodeTemplate levelButtonTemplate;  // its root carries a LevelButtonController
    engine::Handle<engine::Node> levelButtonContainer;
    engine::Handle<engine::ScrollView> scrollView;  // may be absent: the list does not scroll
    engine::Handle<engine::Text> txtChapterName;
    engine::Handle<engine::Text> txtChapterDescription;
    // Scene change behind the fade (the scene builder sets it); empty: the engine loads directly.
    engine::Callback<void(const std::string&)> loadScene;

    void Show(const ChapterData& chapterData);
    void LevelButtonOnClicked(LevelButtonController* button);
    [[nodiscard]] const ChapterInfo* listedChapter() const { return chapterInfo; }

private:
    const ChapterInfo* chapterInfo = nullptr;
};

}  // namespace kestrune
