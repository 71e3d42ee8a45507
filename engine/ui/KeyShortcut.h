// A key that clicks the button on its node (U for undo, P for pause), through the focus
// navigator: only while the button is interactable and a click at its centre would reach it,
// so a popup over the button also stops its key.
//
//   undoButton->node()->AddComponent<KeyShortcut>()->key = Key::U;
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Key.h"

namespace engine {

class KeyShortcut : public Component {
public:
    Key key = Key::None;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
