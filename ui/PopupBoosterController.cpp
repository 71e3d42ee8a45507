// The help-item offers and the extra-cell popup (see PopupBoosterController.h).
#include "ui/PopupBoosterController.h"

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/tween/NodeTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "gameplay/GameController.h"
#include "ui/PopupRewardController.h"
#include "ui/ScreenServices.h"

namespace kestrune {

namespace {

void SetControlsActive(bool active) {
    if (GameController* game = ScreenServices::PlayingGame()) game->SetUIActive(active);
}

std::int32_t& Stock(DataManager& data, HelpItemType type) {
    switch (type) {
        case HelpItemType::Undo: return data.undoCount;
        case HelpItemType::Hint: return data.hintCount;
        case HelpItemType::Shuffle: break;
    }
    return data.shuffleCount;
}

}  // namespace

// ---------------------------------------------------------------- booster popup

void PopupBoosterController::AddToStock(HelpItemType type, std::int32_t count) {
    DataManager& data = DataManager::Instance();
    Stock(data, type) += count;
    data.CheckPowerUpItemLimit999();
    DataManager::MarkDirty();
}

void PopupBoosterController::Show(HelpItemType itemType, engine::Action doneAdAction, engine::Action cancelAction) {
    type = itemType;
    if (engine::Node* n = undoScreen.get()) n->SetActive(type == HelpItemType::Undo);
    if (engine::Node* n = hintScreen.get()) n->SetActive(type == HelpItemType::Hint);
    if (engine::Node* n = shuffleScreen.get()) n->SetActive(type == HelpItemType::Shuffle);
    // The page's picture is the catalogue's icon of the item.
    const engine::Handle<engine::Node>& page = type == HelpItemType::Undo   ? undoScreen
                                               : type == HelpItemType::Hint ? hintScreen
                                                                            : shuffleScreen;
    if (engine::Node* p = page.get())
        if (engine::Node* iconNode = p->FindChild("Icon"))
            if (auto* image = iconNode->GetComponent<engine::Image>())
                if (const GameInformation* info = GameInformation::Instance())
                    image->sprite = engine::Sprite::Load(info->GetHelpItemSprite(type));
    onDoneAd = std::move(doneAdAction);
    onCancel = std::move(cancelAction);
    rewarded_ = false;
    closing_ = false;
    SetControlsActive(false);
    PopupBaseController::Show();
}

void PopupBoosterController::WatchVideoOnClick() {
    if (closing_) return;
    rewarded_ = false;
    const engine::Action rewarded{this, &PopupBoosterController::OnRewarded};
    ScreenServices::Get().ShowRewardedVideoFor("booster", [rewarded] { rewarded(); }, {});
}

void PopupBoosterController::OnRewarded() {
    if (rewarded_ || closing_) return;
    rewarded_ = true;
    // The popup shows what the stock actually gains, and its flying icons refresh the button's
    // count when the last one lands; without the popup the count changes at once.
    PopupRewardController* reward = boostCount == 2 ? PopupRewardController::Instance() : nullptr;
    if (reward) reward->Show(boostCount, type, {}, false, {});
    AddToStock(type, boostCount);
    if (GameController* game = ScreenServices::PlayingGame(); game && !reward) game->Refresh();
    CloseThen(onDoneAd);
}

void PopupBoosterController::CloseThen(engine::Action then) {
    closing_ = true;
    Hide([then] {
        SetControlsActive(true);
        then();
    });
}

void PopupBoosterController::Cancel() {
    if (closing_) return;
    CloseThen(onCancel);
}

void PopupBoosterController::OnCloseClicked() {
    if (closing_) return;
    CloseThen({});
}

// ---------------------------------------------------------------- the offer chain

void HelpItemOfferController::OfferHelpItem(HelpItemType type) {
    type_ = type;
    PopupBoosterController* first = popupBooster1.get();
    if (!first) {
        engine::Log::Warning("Help items: no offer popup in this scene");
        return;
    }
    first->Show(type, {this, &HelpItemOfferController::OnFirstOfferWatched}, {});
}

void HelpItemOfferController::OnFirstOfferWatched() {
    // The reward popup of the first offer hands its items over to the help button first; the
    // follow-up offer (which hides the play controls) waits until it has closed.
    PopupRewardController* reward = PopupRewardController::Instance();
    if (reward && reward->node()->activeInHierarchy() && !reward->isHiding()) {
        reward->onPopupRewardClosed = {this, &HelpItemOfferController::ShowFollowUp};
        return;
    }
    ShowFollowUp();
}

void HelpItemOfferController::ShowFollowUp() {
    if (PopupBoosterController* followUp = popupBooster3.get())
        followUp->Show(type_, {}, {this, &HelpItemOfferController::OnFollowUpCancelled});
}

void HelpItemOfferController::OnFollowUpCancelled() {
    GameController* game = ScreenServices::PlayingGame();
    if (!game) return;
    // "Just one, please": the one icon that flies is one item for the stock; saved now, its
    // landing refreshes the count.
    PopupBoosterController::AddToStock(type_, 1);
    const engine::Vec2 scale = type_ == HelpItemType::Undo ? engine::Vec2{0.3f, 0.3f} : engine::Vec2{0, 0};
    game->ShowEffectItemFlying(1, type_, {0, 0}, {}, scale, 0);
}

// ---------------------------------------------------------------- extra cell

void AddCellScreenController::Show() {
    rewarded_ = false;
    PopupBaseController::Show();
}

void AddCellScreenController::GetFreeOnClick() {
    rewarded_ = false;
    const engine::Action rewarded{this, &AddCellScreenController::OnRewarded};
    ScreenServices::Get().ShowRewardedVideoFor("add_cell", [rewarded] { rewarded(); }, {});
}

void AddCellScreenController::OnRewarded() {
    if (rewarded_) return;
    rewarded_ = true;
    OnCloseClicked();
    onDoneAd();
    // The eighth slot shows where the button was, and the bar slides to keep the row centred
    // (once: the bar has one extra cell per level).
    engine::Node* slot = extraSlot.get();
    if (!slot || slot->activeSelf()) return;
    slot->SetActive(true);
    if (auto* group = slot->GetComponent<engine::CanvasGroup>()) {
        group->SetAlpha(0);
        engine::Tween::To(
            group, [group] { return group->alpha; }, [group](float a) { group->SetAlpha(a); }, 1.f, kRevealSeconds);
    }
    if (engine::Node* b = bar.get())
        engine::NodeTween::MoveAnchored(b, b->anchoredPosition - engine::Vec2{barShift, 0}, kRevealSeconds)
            .SetEase(engine::Ease::OutQuad);
}

}  // namespace kestrune
