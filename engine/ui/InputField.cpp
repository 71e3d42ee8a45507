/*
 * Keeps the text of a focusable field and shows it, with a blinking caret, in a label. Typed and
 * assigned text alike pass through Accepts one character at a time, and the label is rewritten
 * from text_, never read back. Focus begins in OnSelect, which notes the text to return to, and
 * ends in EndEdit, whether by Return, Escape, deselection or disabling. Update works only while
 * focused and feeds the frame's input events into these same methods.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

namespace engine {
namespace {
// The lead byte carries the top bits and each following byte six more: 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
}  // namespace

// Judges one character against the text before it, so a minus passes only as the first character
// and a second point is refused. Control characters, line breaks included, are refused for every
// content type; a limit of zero or less means no limit.
bool InputField::Accepts(char32_t c, const std::string& current) const {
    if (c < 32 || c == 127 || c == 0xFFFD) return false;
    if (characterLimit > 0 && BitmapFont::CountCharacters(current) >= characterLimit) return false;
    switch (contentType) {
        case ContentType::Standard: return true;
        case ContentType::IntegerNumber: return IsDigit(c) || (c == '-' && current.empty());
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == '-' && current.empty()) || (c == '.' && current.find('.') == std::string::npos);
        case ContentType::Alphanumeric: return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return false;
}

bool InputField::Append(const std::string& typed) {
    std::string next = text_;
    for (size_t i = 0; i < typed.size();) {
        char32_t c = NextUtf8(typed, i);
        // Tested against the growing copy, not text_, so the limit and the single point hold
        // within one piece of input: "1.2.3" in an empty decimal field leaves "1.23".
        if (Accepts(c, next)) AppendUtf8(next, c);
    }
    if (next == text_) return false;
    text_ = std::move(next);
    UpdateLabel();
    onValueChanged.Invoke(text_);
    return true;
}

bool InputField::Backspace() {
    if (text_.empty()) return false;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a character of
    // several bytes goes whole: for 0xC3 0xA9 both bytes are erased.
    size_t n = text_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80) --n;
    text_.erase(n);
    UpdateLabel();
    onValueChanged.Invoke(text_);
    return true;
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    std::string kept;
    // Emptied first because Accepts must judge each character against the new text alone, not the
    // old one.
    std::swap(kept, text_);
    for (size_t i = 0; i < t.size();) {
        char32_t c = NextUtf8(t, i);
        if (Accepts(c, text_)) AppendUtf8(text_, c);
    }
    UpdateLabel();
}

void InputField::SetText(const std::string& t) {
    std::string before = text_;
    SetTextWithoutNotify(t);
    // Compares the filtered result: an integer field holding "12" that is given "1a2" still holds
    // "12" and tells nobody.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(node());
    else OnSelect();
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button == 0 && !focused_) ActivateInputField();
}

void InputField::OnSelect() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    // What Escape restores. The caret's clock restarts as well, so the caret shows at once.
    textAtFocus_ = text_;
    caretTime_ = 0;
    UpdateLabel();
}

void InputField::OnDeselect() { EndEdit(false); }

// Runs once per focus, since a second call finds focused_ false. On a revert, listeners hear the
// restored value through onValueChanged before onEndEdit.
void InputField::EndEdit(bool revert) {
    if (!focused_) return;
    focused_ = false;  // first: deselecting below calls back into OnDeselect
    SetAllSelected(false);
    if (EventSystem* es = EventSystem::Current(); es && es->currentSelectedGameObject() == node())
        es->SetSelectedGameObject(nullptr);
    if (revert && text_ != textAtFocus_) {
        text_ = textAtFocus_;
        onValueChanged.Invoke(text_);
    }
    UpdateLabel();
    onEndEdit.Invoke(text_);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    EndEdit(false);
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_) return;
    caretTime_ += engine().time().unscaledDeltaTime;
    InputState* in = Input::State();
    if (!in) return;
    // In arrival order, so "ab<Backspace>c" typed within one frame gives "ac".
    for (const InputEvent& ev : in->frameEvents()) {
        // Return, Escape or a listener may have ended the edit during this loop; the rest of the
        // frame's events are then not for this field.
        if (!focused_) break;
        if (ev.type == InputEvent::Type::Text) {
            if (allSelected_) {
                // The typed text replaces the selection only when the field takes some of it.
                const std::string before = text_;
                // Cleared before Append so that a full field does not refuse the replacement for
                // its length, and a leading minus counts as first.
                text_.clear();
                SetAllSelected(false);
                if (!Append(ev.text)) text_ = before;
            } else Append(ev.text);
        } else if (ev.type == InputEvent::Type::KeyDown) {
            const bool ctrl = in->GetKey(Key::LeftControl) || in->GetKey(Key::RightControl);
            if (ev.key == Key::A && ctrl) {
                SetAllSelected(!text_.empty());
            } else if (ev.key == Key::Backspace) {
                if (allSelected_) SetText("");
                else Backspace();
                SetAllSelected(false);
            } else if (ev.key == Key::Return && !ev.repeat) {
                EndEdit(false);
            } else if (ev.key == Key::Escape && !ev.repeat) {
                EndEdit(true);
            } else if (ev.key != Key::LeftControl && ev.key != Key::RightControl && ev.key != Key::LeftShift &&
                       ev.key != Key::RightShift) {
                SetAllSelected(false);
            }
        }
    }
    UpdateLabel();
}

void InputField::SetAllSelected(bool selected) {
    // Also guards labelColor_: selecting twice would otherwise save the selection colour as the
    // label's own.
    if (selected == allSelected_) return;
    allSelected_ = selected;
    if (Text* t = textComponent.get()) {
        if (selected) labelColor_ = t->color;
        t->color = selected ? selectionColor : labelColor_;
    }
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.get()) {
        t->richText = false;  // what the player typed is shown as typed
        // Half a second on, half a second off: at 0.7 s the product 1.4 truncates to 1 and hides
        // the caret, at 1.2 s it gives 2 and shows it. The bar goes into the label only, never
        // into text_.
        bool caret = focused_ && static_cast<int>(caretTime_ * 2) % 2 == 0;
        t->text = caret ? text_ + "|" : text_;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace engine
