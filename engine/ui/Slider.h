// Slider: a value between minValue and maxValue (0 … 1 by default), set by pressing or dragging
// along it. The fill rect's anchors follow the value (stretch it over the slider's fill area) and
// the handle's anchors sit at it.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Handle<Node> fillRect;
    Handle<Node> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    [[nodiscard]] float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); listeners hear of a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 design);
    float value_ = 0;
};

}  // namespace engine
