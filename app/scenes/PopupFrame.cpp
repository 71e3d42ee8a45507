// The placeholder popup frame (see PopupFrame.h).
#include "app/scenes/PopupFrame.h"

#include "app/scenes/SceneKit.h"
#include "engine/ui/CanvasGroup.h"

namespace kestrune {

using namespace scenekit;

PopupFrame AddPopupFrame(engine::Node* parent, const std::string& name, const std::string& title,
                         engine::Vec2 panelSize) {
    PopupFrame f;
    f.root = AddFullScreen(parent, name);
    f.popup = f.root->AddComponent<PopupBaseController>();

    engine::Node* backdrop = AddFullScreen(f.root, "Backdrop");
    // The popup fades the image's own alpha to 1; the group keeps the dimming see-through.
    backdrop->AddComponent<engine::CanvasGroup>()->alpha = 0.6f;
    f.popup->imgBackground = AddImage(backdrop, engine::Color::Black());

    f.panel = AddRect(f.root, "Panel", {0, 0}, panelSize);
    AddPanel(f.panel, engine::Color::Rgba8(255, 246, 228));
    AddLabel(f.panel, "Title", title, {0, panelSize.y / 2 - 110}, {panelSize.x - 80, 120}, 72,
             engine::Color::Rgba8(90, 60, 40));
    f.popup->panelContent = f.panel;

    f.root->SetActive(false);
    return f;
}

}  // namespace kestrune
