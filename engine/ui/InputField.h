// InputField: single-line text entry. A click gives it the keyboard focus; typed text is added at
// the end, Backspace removes the last character, Return (or a click elsewhere) ends the edit and
// calls onEndEdit, Escape ends it and puts back the text it had when the edit began. The text is
// shown through `textComponent`, with a caret while focused; `placeholder` shows while it is empty.
// Ctrl+A selects the whole text (shown in `selectionColor`): what is typed next replaces it,
// Backspace clears it, and any other key or the end of the edit drops the selection.
#pragma once

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // characters (not bytes); 0 = no limit
    Color selectionColor = Color::Rgba8(40, 110, 220);
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    [[nodiscard]] const std::string& text() const { return text_; }
    // Replaces the text (filtered and cut like typed text); listeners hear of a change.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    [[nodiscard]] bool isFocused() const { return focused_; }
    [[nodiscard]] bool allSelected() const { return allSelected_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Appends what `typed` allows for the content type and limit; returns whether anything changed.
    bool Append(const std::string& typed);
    bool Backspace();

private:
    void EndEdit(bool revert);
    void UpdateLabel();
    void SetAllSelected(bool selected);
    [[nodiscard]] bool Accepts(char32_t c, const std::string& current) const;

    std::string text_;
    std::string textAtFocus_;
    bool focused_ = false;
    bool allSelected_ = false;
    Color labelColor_;  // the label's own colour while the selection's shows
    float caretTime_ = 0;
};

}  // namespace engine
