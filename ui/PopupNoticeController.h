// The application-wide notice popup: a title, a message, an optional icon and either one button
// (a message) or two (a dialog with confirm and cancel), each with its callback, which runs once
// the popup has hidden. The back key runs the done path of a message and the cancel path of a
// dialog. One persistent object, hidden until shown (the persistent singleton rule).
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PopupNoticeController : public PopupBaseController {
public:
    enum class PopupType { Dialog = 0, Message = 1 };

    engine::Handle<engine::Node> iconContainer;
    engine::Handle<engine::Image> imgIcon;
    engine::Handle<engine::Text> _title;
    engine::Handle<engine::Text> _message;
    engine::Handle<engine::Button> _buttonDone;
    engine::Handle<engine::Text> _buttonDoneTitle;
    engine::Handle<engine::Button> _buttonOk;
    engine::Handle<engine::Text> _buttonOkTitle;
    engine::Handle<engine::Button> _buttonCancel;
    engine::Handle<engine::Text> _buttonCancelTitle;
    // The popup's other buttons, hidden with the three above.
    std::vector<engine::Handle<engine::Button>> otherButtons;

    // The registered popup; with none, one found in the loaded scenes.
    [[nodiscard]] static PopupNoticeController* instance();
    // A registered popup exists and is active in the scene hierarchy.
    [[nodiscard]] static bool isShowing();

    // A message with one button.
    void Show(const std::string& title, const std::string& message, const std::string& buttonTitle,
              engine::Action onSubmit = {}, const engine::Sprite* icon = nullptr);
    // A dialog with confirm and cancel.
    void Show(const std::string& title, const std::string& message, const std::string& buttonOkTitle,
              const std::string& buttonCancelTitle, engine::Action onSubmit, engine::Action onCancel,
              const engine::Sprite* icon = nullptr);

    void onButtonDoneClick();
    void onButtonCancelClick();
    void onButtonCloseClick();
    // The framework's close (a close button) takes the back key's path.
    void OnCloseClicked() override { onButtonCloseClick(); }

    [[nodiscard]] PopupType popupType() const { return popupType_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void HideAllButtons();
    void SetIcon(const engine::Sprite* icon);
    void Open();
    void Close(bool submit);
    [[nodiscard]] engine::Action BackKeyCallback() { return {this, &PopupNoticeController::onButtonCloseClick}; }

    engine::Action onSubmit_;
    engine::Action onCancel_;
    PopupType popupType_ = PopupType::Message;
    bool closing_ = false;
};

}  // namespace kestrune
