// Button: calls its onClick listeners when clicked with the primary pointer (down and up on it
// without dragging), while interactable.
//
//   auto* b = node->AddComponent<Button>();
//   b->onClick.AddListener({this, &PauseScreen::OnResumeClicked});
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
