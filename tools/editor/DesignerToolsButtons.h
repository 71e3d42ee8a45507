// The menu's designers' tools buttons (Editor, Order) in its "DesignerToolsSlot", shown only when
// the product settings allow designer tools (GameInformation::designerTools).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace kestrune::editor {

// Hides the slot at start unless the catalogue's product settings allow the tools.
class DesignerToolsSlotController : public engine::Component {
public:
    void Start() override;
};

// Fills the slot of a built menu scene; a menu without the slot is left as it is.
void AddDesignerToolsButtons(engine::Scene& menu);

}  // namespace kestrune::editor
