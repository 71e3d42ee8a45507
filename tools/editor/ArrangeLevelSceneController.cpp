/*
 * Shows the numbered levels of a folder as pictures in slots, lets the designer reorder them in
 * memory and writes the order back on request. Fill builds the slots and pictures and wires each
 * slot's callbacks to the scene. Slots read the mouse in their own Update and call back; the scene
 * then shifts the pictures. During a drag one slot stays empty, the gap, and it travels with the
 * mouse. Apart from the recovery at the start of Fill, the level files are changed only by
 * SaveOrderButtonOnClick, which refuses during a drag or after a failed scan.
 */
#include "tools/editor/ArrangeLevelSceneController.h"

#include <charconv>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/SceneLoader.h"
#include "content/ContentFiles.h"
#include "content/GameInformation.h"
#include "content/LevelInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/NodeTween.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/Sprite.h"
#include "tools/editor/EditorUi.h"
#include "tools/editor/FlattenLevelImage.h"

namespace kestrune::editor {

using engine::Input;

// ---- one level's picture ----

void DraggableLevelImageController::SetData(const engine::Picture& levelImage, AlternateType alternateType) {
    // levelNumber must be set before this call, as it goes into the sprite's name.
    originalLevelImage = levelImage;
    flattenLevelImage = std::make_shared<engine::Picture>(FlattenLevelImage(levelImage, alternateType));
    if (img) img->SetSprite(engine::Sprite::FromPicture(flattenLevelImage, fmt::format("TopView{}", levelNumber)));
    // A throwaway record, used for its tile count: the image and the alternate type must be in
    // place before MakeMatrixs runs, and tileCount is read after it.
    LevelInfo level;
    level.levelImage = levelImage;
    level.alternateType = alternateType;  // the level's own reading, so odd layers count right
    level.MakeMatrixs();
    if (txtLayer) txtLayer->text = std::to_string(levelImage.width() / LevelInfo::LAYER_MAX_SIZE);
    if (txtTileCount) txtTileCount->text = std::to_string(level.tileCount);
}

// ---- one slot ----

void LevelSlotController::SetData(int slotOrder) {
    order = slotOrder;
    if (txtOrder) txtOrder->text = std::to_string(slotOrder);
}

void LevelSlotController::SetDraggableLevelImage(DraggableLevelImageController* levelImage) {
    // Neither the slot the picture came from nor the picture held here before is dealt with, so a
    // caller that shifts pictures must save or clear those itself. Null just empties the slot.
    currentDraggableLevelImage = levelImage;
    if (!levelImage) return;
    engine::Node* n = levelImage->node();
    const engine::Vec2 seen = n->position();
    n->SetParent(node(), 0);
    n->localScale = {1, 1};
    // A new parent could make the picture jump on screen, so the position seen before is put back
    // and the slide starts from there.
    n->SetPosition(seen);
    engine::NodeTween::MoveLocal(n, {0, -12}, 0.2f);  // under the slot number
}

void LevelSlotController::Update() {
    ArrangeLevelSceneController* scene = ArrangeLevelSceneController::Instance();
    if (!scene || !isMouseHovering) return;
    if (Input::GetMouseButtonDown(0) && !scene->isDraggingLevel && currentDraggableLevelImage && onMoveLevelOutOfSlot)
        onMoveLevelOutOfSlot(*this);
    // Hover runs before the release test, so this slot has already passed its own picture on and
    // is empty when the dropped one arrives. A release outside the slots matches none of them, and
    // the drag goes on.
    if (scene->isDraggingLevel && onDragLevelHoverSlot) onDragLevelHoverSlot(*this);
    if (scene->isDraggingLevel && Input::GetMouseButtonUp(0)) {
        SetDraggableLevelImage(scene->draggingDraggableLevelImage.get());
        if (onPlaceLevelInSlot) onPlaceLevelInSlot(*this);
    }
    if (Input::GetMouseButtonDown(1) && onRightClick) onRightClick(*this);
}

// ---- the two-number popup ----

void Popup2LevelOperationController::Show(const std::string& text) {
    if (txtSubmitButton) txtSubmitButton->text = text;
    if (txtError) txtError->text = "";
    PopupBaseController::Show();
}

void Popup2LevelOperationController::SubmitOnClick() {
    // The whole text must be one number: "12" passes, while "12a", " 3" and an empty field fail.
    // Numbers that name no slot pass here and are turned down by Swap or Move.
    auto number = [](const engine::Handle<engine::InputField>& f, int& out) {
        if (!f) return false;
        const std::string& s = f->text();
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && r.ec == std::errc{} && r.ptr == s.data() + s.size();
    };
    int a = 0, b = 0;
    if (!number(levelA, a) || !number(levelB, b)) {
        // Stays open: the designer corrects the numbers.
        if (txtError) txtError->text = "Type two slot numbers";
        return;
    }
    if (onSubmit) onSubmit(a, b);
    OnCloseClicked();
}

// ---- the scene ----

void ArrangeLevelSceneController::SetStatus(std::string text, bool problem) {
    status_ = std::move(text);
    ui::ShowStatus(txtStatus.get(), "Arrange levels", status_, problem);
}

void ArrangeLevelSceneController::Fill() {
    engine::Engine& eng = engine();
    for (auto& s : levelSlots)
        if (s) eng.Destroy(s->node());
    for (auto& p : draggableLevelImages)
        if (p) eng.Destroy(p->node());
    levelSlots.clear();
    draggableLevelImages.clear();
    if (!levelSlotsContainer) return;

    // A reorder cut short (by this tool or the command) is finished or undone before the levels
    // are shown, so the slots show what is really on disk.
    const ReorderResult recovery = RecoverLevelOrder(levelsFolder);
    const LevelSetScan scan = ScanNumberedLevels(levelsFolder);
    scanOk_ = scan.ok() && recovery.ok();
    int k = 0;
    for (const NumberedLevel& level : scan.levels) {
        // Slots are numbered by position, pictures by the number on disk. Slot k lands at index k
        // - 1 of levelSlots, which SlotNumbered relies on.
        ++k;
        engine::Node* slotNode = levelSlotsContainer->AddChild(fmt::format("Slot{}", k));
        slotNode->sizeDelta = {160, 200};
        slotNode->AddComponent<engine::Image>()->color = engine::Color::Rgba8(44, 50, 68);
        auto* slot = slotNode->AddComponent<LevelSlotController>();
        slot->txtOrder = ui::Label(slotNode, "Order", "", {0, 84}, {150, 30}, 26, engine::Color::Rgba8(255, 200, 60),
                                   engine::TextAnchor::MiddleCenter);
        slot->SetData(k);
        slot->onMoveLevelOutOfSlot = [this](LevelSlotController& s) { OnMoveLevel(s); };
        slot->onPlaceLevelInSlot = [this](LevelSlotController& s) { OnPlaceLevel(s); };
        slot->onDragLevelHoverSlot = [this](LevelSlotController& s) { OnDragLevelHover(s); };
        slot->onRightClick = [this](LevelSlotController& s) { OnLevelSlotRightClick(s); };
        levelSlots.emplace_back(slot);

        engine::Node* picNode = slotNode->AddChild(fmt::format("Level{}", level.number));
        picNode->sizeDelta = {126, 150};
        picNode->anchoredPosition = {0, -12};
        auto* pic = picNode->AddComponent<DraggableLevelImageController>();
        pic->levelNumber = level.number;
        engine::Node* imgNode = ui::Rect(picNode, "TopView", {0, 10}, {126, 126});
        pic->img = imgNode->AddComponent<engine::Image>();
        // The view must not catch the pointer: while dragged it lies under the mouse, and the
        // slots below need their enter and exit events to follow the drag.
        pic->img->raycastTarget = false;
        pic->txtLayer = ui::Label(picNode, "Layers", "", {-28, -70}, {70, 26}, 22, engine::Color::Rgba8(170, 200, 255));
        pic->txtTileCount = ui::Label(picNode, "Tiles", "", {44, -70}, {70, 26}, 22, engine::Color::White());
        engine::Picture::LoadResult img = engine::Picture::LoadPng(level.image);
        // Both stays in force when the record cannot be read or parsed, lacks the field or holds
        // an unknown name. A whole number is clamped, so 7 is read as 2.
        AlternateType alternate = AlternateType::Both;
        std::string text, error;
        if (ContentFiles::ReadText(level.record, text, &error)) {
            const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
            if (j.is_object() && j.contains("alternateType")) {
                if (j["alternateType"].is_string())
                    alternate = ParseAlternateType(j["alternateType"].get<std::string>()).value_or(alternate);
                else if (j["alternateType"].is_number_integer())
                    alternate = static_cast<AlternateType>(std::clamp(j["alternateType"].get<int>(), 0, 2));
            }
        }
        pic->SetData(img.ok() ? img.picture : engine::Picture{}, alternate);
        slot->currentDraggableLevelImage = pic;
        draggableLevelImages.emplace_back(pic);
    }
    if (auto* grid = levelSlotsContainer->GetComponent<engine::GridLayoutGroup>()) {
        // With 3 rows the height is 3 * 210 + 20 = 650; with none, the floor of 200 applies.
        const engine::Vec2Int g = grid->GridSize(k);
        levelSlotsContainer->sizeDelta.y = std::max(200.0f, static_cast<float>(g.y) * 210.0f + 20.0f);
    }
    if (!recovery.ok()) SetStatus(recovery.error + " (the order cannot be saved until this is fixed)", true);
    else if (!scan.ok()) SetStatus(scan.problems.front() + " (the order cannot be saved until this is fixed)", true);
    else
        SetStatus(fmt::format("{}{} levels. Drag to move, right-click two to exchange.",
                              recovery.recovered.empty() ? "" : recovery.recovered + ". ", k));
}

void ArrangeLevelSceneController::Update() {
    if (!isDraggingLevel || !draggingDraggableLevelImage) {
        // Escape (the back key) closes the tool, as Close does; an open Move / Swap dialog takes
        // it first (the popups' back key).
        const Popup2LevelOperationController* dialog = popup2LevelOperation.get();
        if (Input::GetKeyDown(engine::Key::Escape) && !(dialog && dialog->node()->activeInHierarchy())) CloseOnClick();
        return;
    }
    // Escape drops the dragged level into the gap it left (wherever the gap has moved to).
    if (Input::GetKeyDown(engine::Key::Escape)) {
        for (auto& s : levelSlots)
            if (s && !s->currentDraggableLevelImage) {
                s->SetDraggableLevelImage(draggingDraggableLevelImage.get());
                OnPlaceLevel(*s);
                return;
            }
    }
    draggingDraggableLevelImage->node()->SetPosition(Input::mousePosition());
}

// Starts a drag: the picture leaves its slot's handle but stays in draggableLevelImages, and
// Update then moves it with the mouse. A press on an empty slot is ignored.
void ArrangeLevelSceneController::OnMoveLevel(LevelSlotController& slot) {
    DraggableLevelImageController* pic = slot.currentDraggableLevelImage.get();
    if (!pic) return;
    isDraggingLevel = true;
    draggingDraggableLevelImage = pic;
    // The gap starts where the drag started, so a fast first move never drops a picture.
    slot.currentDraggableLevelImage = nullptr;
    if (dragLayer) {
        const engine::Vec2 seen = pic->node()->position();
        pic->node()->SetParent(dragLayer.get());
        pic->node()->SetPosition(seen);
    }
}

// Only ends the drag. The callers hand the picture to the slot first, while the dragged handle
// still names it.
void ArrangeLevelSceneController::OnPlaceLevel(LevelSlotController&) {
    isDraggingLevel = false;
    draggingDraggableLevelImage = nullptr;
}

LevelSlotController* ArrangeLevelSceneController::SlotNumbered(int order) const {
    if (order < 1 || order > static_cast<int>(levelSlots.size())) return nullptr;
    return levelSlots[static_cast<size_t>(order - 1)].get();
}

// Moves the gap to the hovered slot by shifting the pictures between them one place. With the gap
// at 2 and the mouse over 5, slots 2, 3 and 4 take the pictures of 3, 4 and 5; from 5 to 2, slots
// 5, 4 and 3 take those of 4, 3 and 2. Walking from the gap reads each source before it is
// overwritten. Slots call this in each Update of a hover; once the gap is here, nothing shifts.
void ArrangeLevelSceneController::OnDragLevelHover(LevelSlotController& slot) {
    LevelSlotController* emptied = nullptr;
    for (auto& s : levelSlots)
        if (s && !s->currentDraggableLevelImage) {
            emptied = s.get();
            break;
        }
    if (emptied) {
        const int h = emptied->order, o = slot.order;
        if (h < o)
            for (int p = h; p <= o - 1; ++p)
                SlotNumbered(p)->SetDraggableLevelImage(SlotNumbered(p + 1)->currentDraggableLevelImage.get());
        else if (h > o)
            for (int p = h; p >= o + 1; --p)
                SlotNumbered(p)->SetDraggableLevelImage(SlotNumbered(p - 1)->currentDraggableLevelImage.get());
    }
    // After a shift the neighbour holds this picture too; clearing the handle makes this slot the
    // gap.
    slot.currentDraggableLevelImage = nullptr;
}

void ArrangeLevelSceneController::OnLevelSlotRightClick(LevelSlotController& slot) {
    LevelSlotController* chosen = choosingSwapLevelSlot.get();
    if (!chosen) {
        choosingSwapLevelSlot = &slot;
        SetStatus(fmt::format("Slot {} chosen: right-click another slot to exchange them", slot.order));
        return;
    }
    // A second right click on the same slot exchanges nothing and just drops the choice.
    if (chosen != &slot) {
        DraggableLevelImageController* mine = chosen->currentDraggableLevelImage.get();
        chosen->SetDraggableLevelImage(slot.currentDraggableLevelImage.get());
        slot.SetDraggableLevelImage(mine);
        SetStatus(fmt::format("Exchanged slots {} and {}", chosen->order, slot.order));
    }
    choosingSwapLevelSlot = nullptr;
}

bool ArrangeLevelSceneController::Swap(int a, int b) {
    LevelSlotController* sa = SlotNumbered(a);
    LevelSlotController* sb = SlotNumbered(b);
    if (!sa || !sb) {
        SetStatus(fmt::format("There are slots 1 to {} only", levelSlots.size()), true);
        return false;
    }
    // Kept aside because the next line overwrites the slot's handle. With a equal to b the same
    // picture is set back and the call still succeeds.
    DraggableLevelImageController* pa = sa->currentDraggableLevelImage.get();
    sa->SetDraggableLevelImage(sb->currentDraggableLevelImage.get());
    sb->SetDraggableLevelImage(pa);
    return true;
}

bool ArrangeLevelSceneController::Move(int a, int b) {
    if (!SlotNumbered(a) || !SlotNumbered(b)) {
        SetStatus(fmt::format("There are slots 1 to {} only", levelSlots.size()), true);
        return false;
    }
    // The picture at a is held aside while the ones up to b close up, then put down at b. On A B C
    // D E, Move(2, 5) gives A C D E B and Move(5, 2) gives A E B C D. Each loop starts at a, the
    // one slot whose picture is already kept, so none is lost.
    DraggableLevelImageController* aside = SlotNumbered(a)->currentDraggableLevelImage.get();
    if (a < b)
        for (int i = a; i <= b - 1; ++i)
            SlotNumbered(i)->SetDraggableLevelImage(SlotNumbered(i + 1)->currentDraggableLevelImage.get());
    else if (a > b)
        for (int i = a; i >= b + 1; --i)
            SlotNumbered(i)->SetDraggableLevelImage(SlotNumbered(i - 1)->currentDraggableLevelImage.get());
    if (a != b) SlotNumbered(b)->SetDraggableLevelImage(aside);
    return true;
}

void ArrangeLevelSceneController::SwapOnClick() {
    if (!popup2LevelOperation) return;
    // Both buttons share one popup, so onSubmit is set anew before each Show. Swap puts its own
    // error in the status line, and the popup closes either way.
    popup2LevelOperation->onSubmit = [this](int a, int b) { Swap(a, b); };
    popup2LevelOperation->Show("Swap");
}

void ArrangeLevelSceneController::MoveOnClick() {
    if (!popup2LevelOperation) return;
    popup2LevelOperation->onSubmit = [this](int a, int b) { Move(a, b); };
    popup2LevelOperation->Show("Move");
}

// Entry i is the disk number of the level that is to become i + 1: {3, 1, 2} makes level 3 the
// first.
std::vector<int> ArrangeLevelSceneController::CurrentOrder() const {
    std::vector<int> order;
    for (const auto& s : levelSlots) {
        const DraggableLevelImageController* p = s ? s->currentDraggableLevelImage.get() : nullptr;
        order.push_back(p ? p->levelNumber : 0);
    }
    return order;
}

// After a save each picture takes its slot number as levelNumber. Without that, a second save
// would pass numbers from before the first.
void ArrangeLevelSceneController::SaveOrderButtonOnClick() {
    // During a drag the gap would put a 0 in the order.
    if (isDraggingLevel) return SetStatus("Drop the level in a slot first", true);
    if (!scanOk_) return SetStatus("The level files have a problem (see above); nothing was moved", true);
    const std::vector<int> order = CurrentOrder();
    const ReorderResult r = ApplyLevelOrder(levelsFolder, order);
    if (!r.ok()) {
        // A reorder cut short since the scene read the levels (the command's, say) was finished or
        // undone instead: the slots show the levels as they now stand.
        if (!r.recovered.empty()) Fill();
        return SetStatus("Order not saved: " + r.error, true);
    }
    // The pictures now show the levels under their new numbers.
    for (size_t i = 0; i < levelSlots.size(); ++i)
        if (auto* p = levelSlots[i]->currentDraggableLevelImage.get()) p->levelNumber = static_cast<int>(i) + 1;
    // The catalogue was loaded under the old numbers, so it is read again. Its folder is three
    // steps up: from root/a/b/c to root.
    if (GameInformation* catalogue = GameInformation::Instance())
        (void)catalogue->LoadCatalogue(levelsFolder.parent_path().parent_path().parent_path());
    SetStatus(fmt::format("Saved the order of {} levels", order.size()));
}

// Writes nothing to the level files, so an order not saved before is not kept.
void ArrangeLevelSceneController::CloseOnClick() {
    if (SceneLoader::Instance()) SceneLoader::LoadLevel(SceneLoader::SceneMainMenu, true);
    else (void)engine().LoadScene(SceneLoader::SceneMainMenu);
}

}  // namespace kestrune::editor
