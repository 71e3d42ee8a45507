/*
 * Keeps a number within two bounds and shows it through the anchors of the fill and handle nodes.
 * A press or drag becomes a fraction of the track's length, then a value, and every change of
 * value ends in Set, which clamps, stores, redraws and, if asked, notifies.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero. Reversed bounds work: from 10 to 0, a value of 4 gives (4
    // - 10) / (0 - 10) = 0.6.
    if (maxValue == minValue) return 0;
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(minValue, maxValue, Clamp01(t))); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // NaN passes through std::clamp and never equals value_, so it would be stored and announced.
    if (std::isnan(v)) return;
    // std::clamp needs its lower bound first, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // The bounds or the direction may have changed though the value did not, so the anchors are
    // set again, without an event.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The public fields can be assigned directly, so the stored value is fitted to them again,
    // silently.
    Set(value_, false);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    if (Node* fill = fillRect.get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        float& lo = vertical ? mn.y : mn.x;
        float& hi = vertical ? mx.y : mx.x;
        // At t = 0.25, LeftToRight fills anchors 0 to 0.25 and RightToLeft fills 0.75 to 1, with
        // the handle at 0.75.
        if (reverse) lo = 1 - t;
        else hi = t;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (Node* handle = handleRect.get()) {
        float pos = reverse ? 1 - t : t;
        if (vertical) handle->anchorMin.y = handle->anchorMax.y = pos;
        else handle->anchorMin.x = handle->anchorMax.x = pos;
    }
}

void Slider::SetFromPointer(Vec2 design) {
    // The track is the fill's parent (as the fill stretches over it), else the slider itself.
    Node* track = fillRect ? fillRect->parent() : nullptr;
    if (!track && handleRect) track = handleRect->parent();
    if (!track) track = node();
    Rect r = track->LocalRect();
    Vec2 local = track->WorldToLocal(design);
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    float t = vertical ? (local.y - r.y) / len : (local.x - r.x) / len;
    // A pointer 30 units along a 120 unit track gives 0.25, or 0.75 when the direction is
    // reversed.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The base method's early return does not stop this one, so the same test is made again.
    if (e.button != 0 || !IsInteractable()) return;
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    SetFromPointer(e.position);
}

}  // namespace engine
