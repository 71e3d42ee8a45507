// The level list (see PopupLevelController.h).
#include "ui/PopupLevelController.h"

#include "data/DataManager.h"
#include "engine/core/Engine.h"

namespace kestrune {

void PopupLevelController::Show(const ChapterData& chapterData) {
    chapterInfo = chapterData.info();
    if (!chapterInfo) return;
    if (engine::Text* t = txtChapterName.get()) t->SetText(chapterInfo->chapterName());
    if (engine::Text* t = txtChapterDescription.get()) t->SetText(chapterInfo->chapterDescription());
    if (engine::Node* container = levelButtonContainer.get()) {
        // Last child first; the old buttons go at the end of the frame, so they leave the
        // container now and never answer a tap meanwhile.
        for (int i = container->childCount() - 1; i >= 0; --i) {
            engine::Node* child = container->GetChild(i);
            child->SetActive(false);
            engine().Destroy(child);
        }
        const auto levels = static_cast<std::int32_t>(chapterInfo->levelInfos.size());
        for (std::int32_t i = 0; i < levels; ++i) {
            engine::Node* n = engine().Instantiate(levelButtonTemplate, container);
            auto* button = n ? n->GetComponent<LevelButtonController>() : nullptr;
            if (!button) continue;
            button->SetData(chapterData, i, *chapterInfo);
            button->onClick = {this, &PopupLevelController::LevelButtonOnClicked};
        }
    }
    // The list opens at its top.
    if (engine::ScrollView* scroll = scrollView.get()) {
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1);
    }
    PopupBaseController::Show();
}

void PopupLevelController::LevelButtonOnClicked(LevelButtonController* button) {
    if (!button || !chapterInfo || button->locked) return;
    DataManager& data = DataManager::Instance();
    data.chapterPlaying = chapterInfo->chapterID;
    data.levelPlaying = button->indexInChapter;
    if (loadScene) loadScene("Gameplay");
    else engine().LoadScene("Gameplay");
}

}  // namespace kestrune
