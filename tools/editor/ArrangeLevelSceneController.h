// The "ArrangeLevels" scene: every numbered level as a small top view in a numbered slot. The
// designer drags pictures between slots (the ones in between make room), exchanges two with two
// right clicks, or types two slot numbers to swap or move a level; Save order writes the order
// back to the level files, all or nothing (LevelOrder).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/AlternateType.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tools/editor/LevelOrder.h"
#include "ui/PopupBaseController.h"

namespace kestrune::editor {

class DraggableLevelImageController : public engine::Component {
public:
    engine::Picture originalLevelImage;
    std::shared_ptr<engine::Picture> flattenLevelImage;
    engine::Handle<engine::Image> img;
    engine::Handle<engine::Text> txtLayer, txtTileCount;
    int levelNumber = 0;  // the level's number on disk before any reordering

    void SetData(const engine::Picture& levelImage, AlternateType alternateType);
};

class LevelSlotController : public engine::Component,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler {
public:
    std::function<void(LevelSlotController&)> onMoveLevelOutOfSlot, onPlaceLevelInSlot, onDragLevelHoverSlot,
        onRightClick;
    bool isMouseHovering = false;
    int order = 0;
    engine::Handle<DraggableLevelImageController> currentDraggableLevelImage;
    engine::Handle<engine::Text> txtOrder;

    void SetData(int slotOrder);
    // The picture becomes this slot's and slides to its centre.
    void SetDraggableLevelImage(DraggableLevelImageController* levelImage);
    void Update() override;
    void OnPointerEnter(engine::PointerEventData&) override { isMouseHovering = true; }
    void OnPointerExit(engine::PointerEventData&) override { isMouseHovering = false; }
};

class Popup2LevelOperationController : public PopupBaseController {
public:
    engine::Handle<engine::InputField> levelA, levelB;
    engine::Handle<engine::Text> txtSubmitButton;
    std::function<void(int, int)> onSubmit;
    engine::Handle<engine::Text> txtError;

    void Show(const std::string& text);
    void SubmitOnClick();
};

// The scrolling list of slots: the wheel scrolls it, a drag never does (drags move pictures).
class ScrollViewDisableDragging : public engine::ScrollView {
public:
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData&) override {}
};

class ArrangeLevelSceneController : public engine::Component {
public:
    engine::Handle<Popup2LevelOperationController> popup2LevelOperation;
    std::vector<engine::Handle<DraggableLevelImageController>> draggableLevelImages;
    std::vector<engine::Handle<LevelSlotController>> levelSlots;
    engine::Handle<engine::Node> levelSlotsContainer;
    engine::Handle<engine::Node> dragLayer;  // the dragged picture is drawn here, above the list
    engine::Handle<engine::Text> txtStatus;
    bool isDraggingLevel = false;
    engine::Handle<DraggableLevelImageController> draggingDraggableLevelImage;
    engine::Handle<LevelSlotController> choosingSwapLevelSlot;
    std::filesystem::path levelsFolder;

    [[nodiscard]] static ArrangeLevelSceneController* Instance() { return instance_.get(); }

    // One slot and one picture per numbered level of `levelsFolder`.
    void Fill();
    void OnMoveLevel(LevelSlotController& slot);
    void OnPlaceLevel(LevelSlotController& slot);
    void OnDragLevelHover(LevelSlotController& slot);
    void OnLevelSlotRightClick(LevelSlotController& slot);
    void SwapOnClick();
    void MoveOnClick();
    void SaveOrderButtonOnClick();
    void CloseOnClick();
    // Slots by number (1-based); false when a number names no slot.
    bool Swap(int a, int b);
    bool Move(int a, int b);
    // The level numbers on disk in slot order (0 for an empty slot).
    [[nodiscard]] std::vector<int> CurrentOrder() const;
    [[nodiscard]] const std::string& status() const { return status_; }

    void Awake() override { instance_ = this; }
    void Start() override { Fill(); }
    void Update() override;

private:
    LevelSlotController* SlotNumbered(int order) const;
    void SetStatus(std::string text, bool problem = false);

    std::string status_;
    bool scanOk_ = true;
    static inline engine::Handle<ArrangeLevelSceneController> instance_;
};

}  // namespace kestrune::editor
