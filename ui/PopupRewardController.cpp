// The reward popup (see PopupRewardController.h).
#include "ui/PopupRewardController.h"

#include "content/GameInformation.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Camera.h"
#include "gameplay/GameController.h"
#include "ui/PressBackKeyController.h"
#include "ui/ScreenServices.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<PopupRewardController>;

// Shows a reward and hands it over once, whether the player taps okay, closes, presses the back
// key or finishes a rewarded video. These paths meet in OnOkayClicked, where handingOver_ shuts
// out repeats until the flying items have landed and the popup has hidden. The help-item Show
// stores the callbacks and then calls the general one, which resets the state of the previous
// reward. Hide drops the okay and closed callbacks when it finishes.
PopupRewardController* PopupRewardController::Instance() { return Singleton::Instance(); }

void PopupRewardController::Awake() {
    // One back-key entry, this popup's own: with the framework's on top as well, a back key
    // would close the popup without handing the reward over and leave the other entry behind.
    backButtonHandle = false;
    (void)Singleton::Claim(this, true);
}

void PopupRewardController::OnDestroy() {
    // A duplicate that never held the registration must not clear the one in use.
    if (Singleton::Peek() == this) Singleton::Forget();
}

void PopupRewardController::Show(std::int32_t quantity, HelpItemType itemType, engine::Action okay,
                                 bool showDoubleReward, engine::Action x3) {
    if (engine::Button* b = btnOkay.get()) b->SetInteractable(true);
    quantity_ = quantity;
    helpItem_ = itemType;
    if (okay) onOkayClicked = std::move(okay);
    onX3Clicked_ = std::move(x3);
    const GameInformation* info = GameInformation::Instance();
    const engine::Sprite icon = engine::Sprite::Load(info ? info->GetHelpItemSprite(itemType) : std::string());
    const engine::Localization& words = engine::Platform::Localize();
    Show(quantity, icon, std::string(HelpItemTypeName(itemType)), words.Translate("You've got"),
         words.Translate("OKAY"), showDoubleReward, true);
}

void PopupRewardController::Show(std::int32_t quantity, const engine::Sprite& icon, const std::string& /*name*/,
                                 const std::string& title, const std::string& btnOkayText, bool showDoubleReward,
                                 bool hideOnClickOkay) {
    handingOver_ = false;
    doubled_ = false;
    quantity_ = quantity;
    if (auto* keys = PressBackKeyController::instance()) {
        // Removing first keeps a single entry when Show runs again on an open popup; Hide removes
        // one entry only, so a second would stay on the stack.
        keys->RemoveCurrentCallback(BackKeyCallback());
        keys->RegisterNewCallback(BackKeyCallback(), this);
    }
    PopupBaseController::Show();
    engine::Platform::Audio().Play(kRewardSound);
    if (engine::Button* b = btnOkay.get()) b->SetInteractable(true);
    if (engine::Text* t = txtOkay.get()) t->SetText(btnOkayText);
    if (engine::Text* t = txtTitle.get()) t->SetText(title);
    hideOnClickOkay_ = hideOnClickOkay;
    if (engine::Text* t = txtDescription.get())
        t->SetText(quantity > 0 ? "+ " + std::to_string(quantity) : std::string());
    if (engine::Image* image = imgIcon.get()) image->sprite = icon;
    // With the double offer, the close button replaces okay and takes the plain reward, since
    // OnCloseClicked leads to OnOkayClicked.
    const bool doubleOffer = showDoubleReward && ScreenServices::Get().IsRewardedVideoReady();
    if (engine::Button* b = btnOkay.get()) b->node()->SetActive(!doubleOffer);
    if (engine::Button* b = btnDoubleReward.get()) b->node()->SetActive(doubleOffer);
    if (engine::Button* b = btnClose.get()) b->node()->SetActive(doubleOffer);
}

void PopupRewardController::OnOkayClicked() {
    if (handingOver_) return;
    handingOver_ = true;
    if (engine::Button* b = btnOkay.get()) b->SetInteractable(false);
    // Runs when the handover is done: the okay callback first, then the hide. handingOver_ stays
    // set during the hide, so a late tap cannot pay twice.
    engine::Action finished = [this] {
        onOkayClicked();
        if (hideOnClickOkay_) {
            Hide([this] { onPopupRewardClosed(); });
        } else {
            handingOver_ = false;
        }
    };
    GameController* game = ScreenServices::PlayingGame();
    if (!game) {
        // No play scene to fly to: the reward is handed over at once.
        engine::Log::Warning("Reward popup: no play scene for the flying items; handed over at once");
        finished();
        return;
    }
    const engine::Image* icon = imgIcon.get();
    // The items start from the icon, converted from design to world coordinates, or from the
    // origin without one.
    const engine::Vec2 from = icon ? engine::Camera::DesignToWorld(icon->node()->position()) : engine::Vec2{0, 0};
    game->ShowEffectItemFlying(quantity_, helpItem_, from, finished, {kFlyScale, kFlyScale}, 0);
}

void PopupRewardController::OnCloseClicked() { OnOkayClicked(); }

void PopupRewardController::OnDoubleRewardClicked() {
    if (handingOver_) return;
    doubled_ = false;
    const engine::Action rewarded{this, &PopupRewardController::OnDoubleRewarded};
    ScreenServices::Get().ShowRewardedVideo([rewarded] { rewarded(); }, {});
}

void PopupRewardController::OnDoubleRewarded() {
    if (doubled_ || handingOver_) return;
    doubled_ = true;
    // Doubled before the handover, which reads quantity_: a reward of 5 flies as 10. The okay path
    // runs as well, so a doubled reward triggers both callbacks.
    quantity_ *= 2;
    OnOkayClicked();
    onX3Clicked_();
}

void PopupRewardController::Hide(engine::Action onFinished) {
    if (auto* keys = PressBackKeyController::instance()) keys->RemoveCurrentCallback(BackKeyCallback());
    PopupBaseController::Hide([this, onFinished] {
        // Runs before the callbacks are cleared, because the action passed by OnOkayClicked calls
        // onPopupRewardClosed at this point.
        onFinished();
        onPopupRewardClosed = {};
        onOkayClicked = {};
        handingOver_ = false;
    });
}

}  // namespace kestrune
