// ChapterData: the catalogue lookup behind `info`.
#include "data/ChapterData.h"

#include "content/GameInformation.h"

namespace kestrune {

const ChapterInfo* ChapterData::info() const {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue) return nullptr;
    // The loop variable is a reference, so the returned address points into the catalogue's own
    // list and not at a local copy.
    for (const ChapterInfo& chapter : catalogue->chapterInfos)
        if (chapter.chapterID == id) return &chapter;
    return nullptr;
}

}  // namespace kestrune
