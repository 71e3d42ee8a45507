// One page of the menu's chapter strip: the chapter's art, unlocked or locked.
#pragma once

#include "content/ChapterInfo.h"
#include "data/ChapterData.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace kestrune {

class ChapterPageController : public engine::Component {
public:
    const ChapterInfo* info = nullptr;  // the catalogue outlives every scene
    engine::Handle<engine::Image> unlockImage;
    engine::Handle<engine::Image> lockImage;

    void SetData(const ChapterData& chapterData);
};

}  // namespace kestrune
