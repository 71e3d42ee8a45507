// One button of the level list: the level's number, locked (not yet reachable: a lock, and no
// reaction), or open, with a mark once the level has been won.
#pragma once

#include <cstdint>

#include "content/ChapterInfo.h"
#include "data/ChapterData.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace kestrune {

class LevelButtonController : public engine::Component {
public:
    engine::Callback<void(LevelButtonController*)> onClick;
    std::int32_t indexInChapter = 0;
    engine::Handle<engine::Text> mapIndexText;
    bool locked = false;
    engine::Handle<engine::Node> lockBG;
    engine::Handle<engine::Node> unlockBG;
    engine::Handle<engine::Node> lockImage;
    engine::Handle<engine::Node> clearImage;
    engine::Handle<engine::Button> button;

    void SetData(const ChapterData& chapterData, std::int32_t i, const ChapterInfo& chapterInfo);
    void OnClick();
};

}  // namespace kestrune
