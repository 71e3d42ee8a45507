// A level-list button (see LevelButtonController.h).
#include "ui/LevelButtonController.h"

#include <string>

namespace kestrune {
namespace {

// Fills a level button from its chapter's record and reports clicks with itself as the argument.
// Indexes count from 0 and unlockedLevel itself is open: with startLevel 11, unlockedLevel 2 and
// clearLevel 1, index 2 reads 13, open and not yet marked as won.
void Show(const engine::Handle<engine::Node>& n, bool shown) {
    if (engine::Node* node = n.get()) node->SetActive(shown);
}

}  // namespace

void LevelButtonController::SetData(const ChapterData& chapterData, std::int32_t i, const ChapterInfo& chapterInfo) {
    indexInChapter = i;
    if (engine::Text* t = mapIndexText.get()) t->SetText(std::to_string(i + chapterInfo.startLevel));
    locked = chapterData.unlockedLevel < i;
    Show(lockImage, locked);
    Show(lockBG, locked);
    Show(unlockBG, !locked);
    if (engine::Button* b = button.get()) b->SetInteractable(!locked);
    Show(clearImage, chapterData.clearLevel >= i);
}

void LevelButtonController::OnClick() { onClick(this); }

}  // namespace kestrune
