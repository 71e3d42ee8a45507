// How a canvas follows the screen's shape, and the switch between a scene's two layouts.
//
// The camera gives a portrait window the 1080 x 1920 canvas and a landscape one a wider canvas
// of the same height (engine/ui/Camera.h). A scene builds its screen for portrait and names here
// the nodes that take another place in landscape; each frame the scaler compares the camera's
// shape with the layout it applied and, on a change (a window resized live, full screen turned
// on), puts every named node in its place for the new shape. Nothing else moves: popups and the
// centred screens stay in the canvas' middle column in both shapes.
//
// matchWidthOrHeight 0 keeps the design width across the screen, 1 the design height (values
// between blend the two); CanvasIphoneXSupport sets it for tall screens. The camera always fits
// the canvas' height on landscape windows and the whole canvas on the others, which is what
// matching width on tall screens and height on the others comes to; the value is kept for the
// layouts and backends that read it.
#pragma once

#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace kestrune {

class CanvasScaler : public engine::Component {
public:
    float matchWidthOrHeight = 0;

    // Where a node stands in one layout: its anchored position, its size and its scale.
    struct Place {
        engine::Vec2 position;
        engine::Vec2 size;
        float scale = 1;
    };

    // The node's rect as built is its portrait place; in landscape it takes `landscape`.
    void AddPlacement(engine::Node* node, Place landscape);
    // The same, keeping the node's size and scale.
    void AddPlacement(engine::Node* node, engine::Vec2 landscapePosition);
    // Told after every switch, with the new shape (true: landscape).
    engine::Callback<void(bool)> onLayoutChanged;

    [[nodiscard]] bool landscape() const { return landscape_; }
    // The main camera's shape (false without one).
    [[nodiscard]] static bool ScreenIsLandscape();

    void Update() override;

private:
    void Apply(bool landscape);

    struct Entry {
        engine::Handle<engine::Node> node;
        Place portrait;
        Place landscape;
    };
    std::vector<Entry> entries_;
    bool landscape_ = false;
};

}  // namespace kestrune
