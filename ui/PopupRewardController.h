// The application-wide reward popup: "You've got", the reward's icon, "+ " and the amount. Taking
// the reward hands it over with the play scene's flying-item effect (so it is opened while the
// play scene is loaded); when a rewarded video is ready it can offer to double the reward for
// watching one. One persistent object, hidden until shown (the persistent singleton rule).
//
// The popup hands over what it shows; raising the stocks is its callers' work (onOkayClicked,
// onX3Clicked), as the win screen and the booster offers do.
#pragma once

#include <cstdint>
#include <string>

#include "content/HelpItemType.h"
#include "engine/core/Callback.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PopupRewardController : public PopupBaseController {
public:
    static constexpr float kFlyScale = 0.3f;
    static constexpr const char* kRewardSound = "reward";  // heard as the reward shows

    engine::Action onPopupRewardClosed;
    engine::Action onOkayClicked;
    engine::Handle<engine::Image> imgIcon;
    engine::Handle<engine::Text> txtTitle;
    engine::Handle<engine::Text> txtDescription;
    engine::Handle<engine::Button> btnOkay;
    engine::Handle<engine::Button> btnClose;
    engine::Handle<engine::Button> btnDoubleReward;
    engine::Handle<engine::Text> txtOkay;

    [[nodiscard]] static PopupRewardController* Instance();

    // The help-item form the game uses. A missing `onOkayClicked` keeps the stored one.
    void Show(std::int32_t quantity, HelpItemType itemType, engine::Action onOkayClicked = {},
              bool showDoubleReward = false, engine::Action onX3Clicked = {});
    // The general form (`name` is not shown).
    void Show(std::int32_t quantity, const engine::Sprite& icon, const std::string& name, const std::string& title,
              const std::string& btnOkayText, bool showDoubleReward, bool hideOnClickOkay);

    void OnOkayClicked();
    void OnCloseClicked() override;
    void OnDoubleRewardClicked();
    void Hide(engine::Action onFinished = {});

    [[nodiscard]] std::int32_t quantity() const { return quantity_; }
    [[nodiscard]] HelpItemType helpItem() const { return helpItem_; }
    [[nodiscard]] bool isHandingOver() const { return handingOver_; }

    void Awake() override;
    void OnDestroy() override;

private:
    [[nodiscard]] engine::Action BackKeyCallback() { return {this, &PopupRewardController::OnCloseClicked}; }
    void OnDoubleRewarded();

    engine::Action onX3Clicked_;
    std::int32_t quantity_ = 0;
    HelpItemType helpItem_ = HelpItemType::Undo;
    bool hideOnClickOkay_ = true;
    // The reward is on its way (flying or its popup hiding): taps and a second reward event
    // do nothing.
    bool handingOver_ = false;
    // The double offer's video has paid out; a second reward event for it does nothing.
    bool doubled_ = false;
};

}  // namespace kestrune
