// The two layouts of a scene (see CanvasScaler.h).
#include "app/CanvasScaler.h"

#include "engine/core/Node.h"
#include "engine/ui/Camera.h"

namespace kestrune {

// The portrait place is read from the node at this moment, so call this before anything moves the
// node to its landscape place.
void CanvasScaler::AddPlacement(engine::Node* node, Place landscape) {
    Entry entry{node, {node->anchoredPosition, node->sizeDelta, node->localScale.x}, landscape};
    entries_.push_back(entry);
    // Added while the layout is already landscape (a screen built late): placed at once.
    if (landscape_) Apply(true);
}

void CanvasScaler::AddPlacement(engine::Node* node, engine::Vec2 landscapePosition) {
    AddPlacement(node, Place{landscapePosition, node->sizeDelta, node->localScale.x});
}

bool CanvasScaler::ScreenIsLandscape() {
    const engine::Camera* camera = engine::Camera::Main();
    return camera && camera->landscape();
}

void CanvasScaler::Update() {
    const bool wanted = ScreenIsLandscape();
    if (wanted == landscape_) return;
    Apply(wanted);
    // Listeners run once all nodes are placed, and landscape() already gives the new shape.
    onLayoutChanged(wanted);
}

void CanvasScaler::Apply(bool landscape) {
    landscape_ = landscape;
    for (const Entry& e : entries_) {
        engine::Node* node = e.node.get();
        // A node destroyed since it was added leaves an empty handle and is passed over; its entry
        // stays in the list.
        if (!node) continue;
        const Place& place = landscape ? e.landscape : e.portrait;
        node->anchoredPosition = place.position;
        node->sizeDelta = place.size;
        // Only the x scale was recorded, so it goes on both axes.
        node->localScale = engine::Vec2{1, 1} * place.scale;
    }
}

}  // namespace kestrune
