// The notice, reward and offer popups (see RewardPopups.h). Design space: 1080 x 1920, y up.
#include "app/scenes/RewardPopups.h"

#include <string>

#include "app/scenes/GameplayTemplates.h"
#include "app/scenes/SceneKit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Sprite.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/ItemFlyEffectController.h"
#include "ui/PopupBoosterController.h"
#include "ui/PopupNoticeController.h"
#include "ui/PopupRewardController.h"

namespace kestrune {

using namespace scenekit;

namespace {

const engine::Color kInk = engine::Color::Rgba8(90, 60, 40);
// Grey marks the buttons that decline or close, green the ones that offer a video or a doubled
// reward.
const engine::Color kGrey = engine::Color::Rgba8(200, 200, 210);
const engine::Color kGreen = engine::Color::Rgba8(150, 215, 120);

}  // namespace

// Puts the canvas and the popup component on the given node itself. Title, message and icon start
// empty; the popup gets handles to them so that it can fill them for the notice at hand.
void BuildNoticePopup(engine::Node& n) {
    n.StretchToParent();
    n.AddComponent<engine::Canvas>()->sortingOrder = kNoticeSortingOrder;
    engine::Node* panel = nullptr;
    auto* popup = AddPopupFrame<PopupNoticeController>(&n, panel, {860, 820});
    popup->_title = AddLabel(panel, "Title", "", {0, 300}, {780, 110}, 68, kInk);
    engine::Node* icon = AddRect(panel, "IconContainer", {0, 150}, {160, 160});
    popup->iconContainer = icon;
    popup->imgIcon = AddImage(icon, engine::Color::White(), false);
    popup->imgIcon->preserveAspect = true;
    popup->_message = AddLabel(panel, "Message", "", {0, -30}, {760, 200}, 48, kInk);
    // Each Show names its own captions; the built ones start in the player's language.
    engine::Button* done = AddButton(panel, "ButtonDone", Translate("ok"), {0, -270}, {460, 140});
    // Done spans x -230 to 230 and so overlaps both OK (20 to 360) and Cancel (-360 to -20). The
    // popup has to show either Done alone or the other two.
    done->onClick.AddListener({popup, &PopupNoticeController::onButtonDoneClick});
    popup->_buttonDone = done;
    // AddButton names its text child "Caption". The lookups here rely on that name and use the
    // result unchecked, so a rename there has to be made here too.
    popup->_buttonDoneTitle = done->node()->FindChild("Caption")->GetComponent<engine::Text>();
    engine::Button* ok = AddButton(panel, "ButtonOk", Translate("yes"), {190, -270}, {340, 140});
    // OK shares the handler of Done: both are the accepting answer, and only Cancel has a handler
    // of its own.
    ok->onClick.AddListener({popup, &PopupNoticeController::onButtonDoneClick});
    popup->_buttonOk = ok;
    popup->_buttonOkTitle = ok->node()->FindChild("Caption")->GetComponent<engine::Text>();
    engine::Button* cancel = AddButton(panel, "ButtonCancel", Translate("no"), {-190, -270}, {340, 140}, kGrey);
    cancel->onClick.AddListener({popup, &PopupNoticeController::onButtonCancelClick});
    popup->_buttonCancel = cancel;
    popup->_buttonCancelTitle = cancel->node()->FindChild("Caption")->GetComponent<engine::Text>();
}

// Two sets of buttons share the lower part of the panel: Okay alone, or the double-reward button
// with the close button under it. Okay covers y -330 to -190 and the double button -300 to -160,
// so the two must not be visible together.
void BuildRewardPopup(engine::Node& n) {
    n.StretchToParent();
    n.AddComponent<engine::Canvas>()->sortingOrder = kNoticeSortingOrder;
    engine::Node* panel = nullptr;
    auto* popup = AddPopupFrame<PopupRewardController>(&n, panel, {800, 880});
    popup->txtTitle = AddLabel(panel, "Title", "", {0, 320}, {720, 110}, 72, kInk);
    engine::Node* icon = AddRect(panel, "Icon", {0, 110}, {240, 240});
    popup->imgIcon = AddImage(icon, engine::Color::White(), false);
    popup->imgIcon->preserveAspect = true;
    popup->txtDescription =
        AddLabel(panel, "Description", "", {0, -70}, {720, 110}, 80, engine::Color::Rgba8(200, 110, 30));
    engine::Button* okay = AddButton(panel, "ButtonOkay", Translate("OKAY"), {0, -260}, {460, 140});
    okay->onClick.AddListener({popup, &PopupRewardController::OnOkayClicked});
    popup->btnOkay = okay;
    // Okay is a plain button whose caption is translated once, here, and the popup keeps its text
    // to change it. The two buttons below are term buttons, which follow a language change by
    // themselves.
    popup->txtOkay = okay->node()->FindChild("Caption")->GetComponent<engine::Text>();
    engine::Button* twice =
        AddTermButton(panel, "ButtonDoubleReward", "watchVideoDouble", {0, -230}, {560, 140}, kGreen);
    twice->onClick.AddListener({popup, &PopupRewardController::OnDoubleRewardClicked});
    popup->btnDoubleReward = twice;
    engine::Button* close = AddTermButton(panel, "ButtonClose", "noThanks", {0, -370}, {520, 100}, kGrey);
    close->onClick.AddListener({popup, &PopupRewardController::OnCloseClicked});
    popup->btnClose = close;
}

namespace {

// The "almost full" strip above the bar: it fits the gap between the bar and the board's area.
constexpr float kPromptHeight = 36;

// A booster offer: one content page per help item (its icon, "+ count", a line), the video and
// cancel buttons, and a close button in the corner.
PopupBoosterController* AddBooster(engine::Node* root, const std::string& name, std::int32_t boostCount,
                                   const std::string& cancelTerm) {
    // The popup gets a full-screen node of its own under the shared root, so the two boosters can
    // be shown and hidden separately.
    engine::Node* popupRoot = AddFullScreen(root, name);
    engine::Node* panel = nullptr;
    auto* popup = AddPopupFrame<PopupBoosterController>(popupRoot, panel, {860, 940});
    // The popup's count and the "+ count" label on the pages come from the same argument, so the
    // number promised and the number stored agree: 2 gives "+ 2".
    popup->boostCount = boostCount;
    struct Page {
        HelpItemType type;
        const char* title;
        const char* line;
        engine::Handle<engine::Node> PopupBoosterController::*field;
    };
    // The last column is a pointer to member that says which handle of the popup receives the
    // page. The Hint row, for example, ends up in hintScreen. A new help item needs a row here and
    // a handle in the controller.
    const Page pages[] = {
        {HelpItemType::Undo, "moreUndos", "moreUndosLine", &PopupBoosterController::undoScreen},
        {HelpItemType::Hint, "moreHints", "moreHintsLine", &PopupBoosterController::hintScreen},
        {HelpItemType::Shuffle, "moreShuffles", "moreShufflesLine", &PopupBoosterController::shuffleScreen},
    };
    for (const Page& p : pages) {
        engine::Node* page = AddFullScreen(panel, std::string(HelpItemTypeName(p.type)) + "Screen");
        AddTermLabel(page, "Title", p.title, {0, 350}, {780, 110}, 72, kInk);
        engine::Node* icon = AddRect(page, "Icon", {0, 150}, {220, 220});
        auto* image = AddImage(icon, engine::Color::White(), false);
        image->preserveAspect = true;  // the catalogue's icon, set when the page is shown
        AddLabel(page, "Count", "+ " + std::to_string(boostCount), {0, -20}, {400, 100}, 76,
                 engine::Color::Rgba8(200, 110, 30));
        AddTermLabel(page, "Line", p.line, {0, -110}, {780, 70}, 44, kInk);
        // The pages fill the same panel and would cover one another, so they start hidden and the
        // popup turns on the one it offers.
        page->SetActive(false);
        popup->*(p.field) = page;
    }
    AddTermButton(panel, "WatchVideoButton", "watchVideo", {0, -250}, {560, 140}, kGreen)
        ->onClick.AddListener({popup, &PopupBoosterController::WatchVideoOnClick});
    // Only the caption depends on the offer; the handler is Cancel for both boosters. The corner
    // button goes to OnCloseClicked instead, so the controller can tell declining from closing.
    AddTermButton(panel, "CancelButton", cancelTerm, {0, -390}, {520, 100}, kGrey)
        ->onClick.AddListener({popup, &PopupBoosterController::Cancel});
    // The button's outer edges reach x 420 and y 460, which is 10 inside the panel's 430 and 470.
    AddButton(panel, "CloseButton", "X", {370, 410}, {100, 100}, kGrey)
        ->onClick.AddListener({popup, &PopupBoosterController::OnCloseClicked});
    popupRoot->SetActive(false);
    return popup;
}

// The popup returned here is not complete: AddRewardPopups still has to set its extraSlot, bar and
// barShift.
AddCellScreenController* AddAddCellScreen(engine::Node* root) {
    engine::Node* popupRoot = AddFullScreen(root, "PopupAddCell");
    engine::Node* panel = nullptr;
    auto* popup = AddPopupFrame<AddCellScreenController>(popupRoot, panel, {860, 760});
    AddTermLabel(panel, "Title", "oneMoreCell", {0, 270}, {780, 110}, 72, kInk);
    AddTermLabel(panel, "Line", "oneMoreCellLine", {0, 80}, {780, 180}, 46, kInk);
    AddTermButton(panel, "GetFreeButton", "watchVideo", {0, -130}, {560, 140}, kGreen)
        ->onClick.AddListener({popup, &AddCellScreenController::GetFreeOnClick});
    // OnCloseClicked is named through the base class, so the object pointer is cast to the base as
    // well; both halves of the listener then speak of the same class.
    AddTermButton(panel, "CloseButton", "notNow", {0, -280}, {520, 100}, kGrey)
        ->onClick.AddListener({static_cast<PopupBaseController*>(popup), &PopupBaseController::OnCloseClicked});
    popupRoot->SetActive(false);
    return popup;
}

// Handed to the game as a template builder and not called in this file. The image gets no sprite
// here, only a handle in the effect component. It takes no raycasts, so an icon in flight doesn't
// block the controls under it.
void BuildFlyIcon(engine::Node& n) {
    n.sizeDelta = {140, 140};
    auto* fly = n.AddComponent<ItemFlyEffectController>();
    auto* image = n.AddComponent<engine::Image>();
    image->raycastTarget = false;
    image->preserveAspect = true;
    fly->icon = image;
}

}  // namespace

void AddRewardPopups(engine::Node* root, GameController* game, CatSlotController* bar) {
    auto* offers = root->AddChild("HelpItemOffers")->AddComponent<HelpItemOfferController>();
    offers->popupBooster1 = AddBooster(root, "PopupBooster1", 2, "noThanks");
    offers->popupBooster3 = AddBooster(root, "PopupBooster3", 3, "justOnePlease");
    game->onOfferHelpItem = {offers, &HelpItemOfferController::OfferHelpItem};

    engine::Node* effects = AddFullScreen(root, "FlyEffects");
    effects->AddComponent<engine::Canvas>()->sortingOrder = kFlyEffectSortingOrder;
    game->flyEffectContainer = effects;
    game->flyEffectTemplate = {"ItemFlyEffect", BuildFlyIcon};

    if (!bar) return;
    AddCellScreenController* addCell = AddAddCellScreen(root);
    bar->addCellScreen.Set(addCell);
    // The eighth place is the tray's last, where the bar's row puts an eighth tile: its slot is
    // hidden until the cell is earned; the extra-cell button covers it and fades away over it.
    // Both go under the row of tiles.
    const engine::Vec2 barSize = bar->node()->sizeDelta;
    const float pitch = gameplayscene::kSlot.x + gameplayscene::kSlotSpacing;
    const float slotX = -barSize.x / 2 + 14 + gameplayscene::kSlot.x / 2 + 7 * pitch;
    engine::Node* extra = AddRect(bar->node(), "ExtraSlot", {slotX, 0}, gameplayscene::kSlot);
    extra->AddComponent<engine::CanvasGroup>();
    AddImage(AddFullScreen(extra, "Slot"), engine::Color::Rgba8(232, 200, 150), false);
    if (engine::Node* row = bar->container.get()) extra->SetSiblingIndex(row->GetSiblingIndex());
    extra->SetActive(false);
    addCell->extraSlot = extra;
    addCell->bar = bar->node();
    // The tray is built eight places wide and centred: the earned slot needs no move.
    bar->addCellRoom = 0;
    addCell->barShift = 0;
    if (engine::Node* button = bar->btnAddCell.get()) {
        button->anchoredPosition = {slotX, 0};
        button->sizeDelta = gameplayscene::kSlot;
        button->SetActive(true);
    }
    // The prompt over the bar when one slot is left, beside the button: hidden until the bar
    // fades it in. A thin strip on the bar's top edge, in the gap below the board's area, so it
    // never covers a tile.
    engine::Node* prompt =
        AddRect(bar->node(), "AddTilePrompt", {0, barSize.y / 2 + kPromptHeight / 2 + 2}, {barSize.x, kPromptHeight});
    engine::Image* promptImage = AddImage(prompt, engine::Color::Rgba8(60, 40, 30, 220), false);
    promptImage->SetAlpha(0);
    engine::Text* promptText = AddTermLabel(prompt, "Text", "almostFull", {0, 0}, {barSize.x - 20, kPromptHeight}, 28);
    promptText->SetAlpha(0);
    bar->addTilePrompt = promptImage;
    bar->addTilePromptText = promptText;
}

}  // namespace kestrune
