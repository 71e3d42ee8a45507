// A chapter page (see ChapterPageController.h).
#include "ui/ChapterPageController.h"

#include "engine/ui/Sprite.h"

namespace kestrune {

// Loads both pictures of a chapter, then enables one of them by the record's unlocked flag.
// Without a catalogue entry the old sprites stay, but the flag still decides which image shows.
void ChapterPageController::SetData(const ChapterData& chapterData) {
    info = chapterData.info();
    engine::Image* open = unlockImage.get();
    engine::Image* shut = lockImage.get();
    if (info) {
        if (open) open->sprite = engine::Sprite::Load(info->sprUnlock);
        if (shut) shut->sprite = engine::Sprite::Load(info->sprLock);
    }
    if (open) open->SetEnabled(chapterData.unlocked);
    if (shut) shut->SetEnabled(!chapterData.unlocked);
}

}  // namespace kestrune
