// The offers of help items for a rewarded video, and the extra cell.
//
// PopupBoosterController offers `boostCount` items of one help type for watching a video. The
// play scene has two: `popupBooster1`, opened by a help button whose stock is empty, and
// `popupBooster3`, the follow-up offer after a video was watched in the first.
// HelpItemOfferController runs that chain for the game controller's empty-stock hook.
// AddCellScreenController gives the slot bar its eighth slot for a video (once per level; the
// bar keeps to that).
//
// Every stock change is saved by the end of its frame (DataManager::MarkDirty), so a reward
// earned just before the process is killed is kept.
#pragma once

#include <cstdint>

#include "content/HelpItemType.h"
#include "engine/core/Callback.h"
#include "gameplay/AddCellScreen.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PopupBoosterController : public PopupBaseController {
public:
    std::int32_t boostCount = 1;
    HelpItemType type = HelpItemType::Undo;
    engine::Handle<engine::Node> undoScreen;
    engine::Handle<engine::Node> hintScreen;
    engine::Handle<engine::Node> shuffleScreen;
    engine::Action onDoneAd;
    engine::Action onCancel;

    void Show(HelpItemType type, engine::Action doneAdAction, engine::Action cancelAction);
    void WatchVideoOnClick();
    void Cancel();
    void OnCloseClicked() override;

    // Adds `count` to the saved stock of `type`, capped at 999, and marks the record for saving.
    static void AddToStock(HelpItemType type, std::int32_t count);

private:
    void OnRewarded();
    // Closes, then shows the play controls and runs `then`.
    void CloseThen(engine::Action then);

    // The video asked for by this showing has paid out (a second reward event is ignored).
    bool rewarded_ = false;
    bool closing_ = false;
};

class HelpItemOfferController : public engine::Component {
public:
    engine::Handle<PopupBoosterController> popupBooster1;
    engine::Handle<PopupBoosterController> popupBooster3;

    // Step 1 of the chain: the first offer for an empty stock of `type`.
    void OfferHelpItem(HelpItemType type);

private:
    void OnFirstOfferWatched();
    void ShowFollowUp();
    void OnFollowUpCancelled();
    HelpItemType type_ = HelpItemType::Undo;
};

class AddCellScreenController : public PopupBaseController, public AddCellScreen {
public:
    static constexpr float kRevealSeconds = 0.3f;

    // Scene values: the bar's eighth slot (hidden until earned, under the extra-cell button) and
    // the bar, which moves by `barShift` (design pixels, to the left) so eight slots stay centred.
    engine::Handle<engine::Node> extraSlot;
    engine::Handle<engine::Node> bar;
    float barShift = 0;

    void Show() override;
    void GetFreeOnClick();

private:
    void OnRewarded();
    bool rewarded_ = false;
};

}  // namespace kestrune
