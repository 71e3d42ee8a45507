// The notice popup (see PopupNoticeController.h).
#include "ui/PopupNoticeController.h"

#include "engine/core/PersistentSingleton.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<PopupNoticeController>;

// Fills and opens one shared popup, as a one-button message or a two-button dialog, and gives the
// player's answer back through a stored callback. Both Show forms reset the buttons, write the
// labels, store the callbacks and end in Open, which allows closing again and puts an entry on the
// back-key stack. The button handlers and the back key meet in Close, which takes that entry off
// and runs the chosen callback after hiding. closing_ stays set from Close until the next Open.
PopupNoticeController* PopupNoticeController::instance() { return Singleton::Instance(); }

// Peeks at the registered object instead of calling instance(), so asking does not search the
// scenes. A popup under an inactive parent counts as not showing.
bool PopupNoticeController::isShowing() {
    const PopupNoticeController* p = Singleton::Peek();
    return p && p->node()->activeInHierarchy();
}

void PopupNoticeController::Awake() {
    // Its own close operation is the popup's back-key entry: the framework's would lie on top
    // of it and a back key would close the popup without its callback.
    backButtonHandle = false;
    (void)Singleton::Claim(this, true);
}

void PopupNoticeController::OnDestroy() {
    // A duplicate being destroyed must not unregister the popup that is in use.
    if (Singleton::Peek() == this) Singleton::Forget();
}

// Each Show starts from no visible buttons, so a message shown after a dialog does not keep the
// dialog's confirm and cancel.
void PopupNoticeController::HideAllButtons() {
    for (auto* b : {&_buttonDone, &_buttonOk, &_buttonCancel})
        if (engine::Button* button = b->get()) button->node()->SetActive(false);
    for (auto& b : otherButtons)
        if (engine::Button* button = b.get()) button->node()->SetActive(false);
}

void PopupNoticeController::SetIcon(const engine::Sprite* icon) {
    engine::Node* container = iconContainer.get();
    if (!icon) {
        if (container) container->SetActive(false);
        return;
    }
    if (container) container->SetActive(true);
    if (engine::Image* image = imgIcon.get()) image->sprite = *icon;
}

static void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->SetText(text);
}

void PopupNoticeController::Show(const std::string& title, const std::string& message, const std::string& buttonTitle,
                                 engine::Action onSubmit, const engine::Sprite* icon) {
    HideAllButtons();
    popupType_ = PopupType::Message;
    SetText(_title, title);
    SetText(_message, message);
    SetText(_buttonDoneTitle, buttonTitle);
    if (engine::Button* b = _buttonDone.get()) b->node()->SetActive(true);
    onSubmit_ = std::move(onSubmit);
    // Drops the cancel callback of an earlier dialog, which the shared object would otherwise
    // still hold.
    onCancel_ = {};
    if (icon) SetIcon(icon);
    else if (engine::Node* c = iconContainer.get()) c->SetActive(false);
    Open();
}

void PopupNoticeController::Show(const std::string& title, const std::string& message, const std::string& buttonOkTitle,
                                 const std::string& buttonCancelTitle, engine::Action onSubmit, engine::Action onCancel,
                                 const engine::Sprite* icon) {
    HideAllButtons();
    popupType_ = PopupType::Dialog;
    SetText(_title, title);
    SetText(_message, message);
    SetText(_buttonOkTitle, buttonOkTitle);
    SetText(_buttonCancelTitle, buttonCancelTitle);
    if (engine::Button* b = _buttonOk.get()) b->node()->SetActive(true);
    if (engine::Button* b = _buttonCancel.get()) b->node()->SetActive(true);
    onSubmit_ = std::move(onSubmit);
    onCancel_ = std::move(onCancel);
    SetIcon(icon);
    Open();
}

void PopupNoticeController::Open() {
    closing_ = false;
    if (auto* keys = PressBackKeyController::instance()) {
        // Shown again while open: one entry, not two.
        keys->RemoveCurrentCallback(BackKeyCallback());
        keys->RegisterNewCallback(BackKeyCallback(), this);
    }
    PopupBaseController::Show();
}

void PopupNoticeController::Close(bool submit) {
    // A second tap while the popup hides must not run the callback twice.
    if (closing_) return;
    closing_ = true;
    if (auto* keys = PressBackKeyController::instance()) keys->RemoveCurrentCallback(BackKeyCallback());
    // Held by value in the closure below, so a callback that calls Show again, replacing onSubmit_
    // and onCancel_, does not replace the one being run.
    engine::Action callback = submit ? onSubmit_ : onCancel_;
    Hide([callback] {
        if (callback) callback();
    });
}

void PopupNoticeController::onButtonDoneClick() { Close(true); }

void PopupNoticeController::onButtonCancelClick() { Close(false); }

void PopupNoticeController::onButtonCloseClick() {
    // Depends on popupType_, which both Show forms set before Open makes this handler reachable by
    // the back key.
    if (popupType_ == PopupType::Message) onButtonDoneClick();
    else onButtonCancelClick();
}

}  // namespace kestrune
