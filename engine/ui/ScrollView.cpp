/*
 * Turns drags, wheel notches and leftover velocity into an offset of the content's top-left corner
 * from the view's, which SetContentPosition clamps, applies and reports to listeners if it
 * changed. A drag records its starting offset and pointer, then follows the pointer while
 * estimating a velocity. Once the drag ends, Update carries on with that velocity until it fades
 * or meets a bound.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {
namespace {
// The content's rect in the view's space (the content is a child of the view).
Rect ContentRectInView(const Node* content) {
    Rect r = content->LocalRect();
    Vec2 p = content->localPosition();
    Vec2 s = content->localScale;
    return {p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
}
}  // namespace

Node* ScrollView::View() const { return viewport ? viewport.get() : node(); }

Vec2 ScrollView::Range() const {
    Node* c = content.get();
    if (!c) return {0, 0};
    Rect v = View()->LocalRect(), r = ContentRectInView(c);
    // Content smaller than the view gets 0, since a negative range would put the clamp's limits in
    // the wrong order.
    return {std::max(0.f, r.width - v.width), std::max(0.f, r.height - v.height)};
}

// `p` is the content's top-left corner offset from the view's top-left corner
// (x <= 0 when scrolled right, y >= 0 when scrolled down); it is clamped into range.
void ScrollView::SetContentPosition(Vec2 p) {
    Node* c = content.get();
    if (!c) return;
    Vec2 range = Range();
    Rect v = View()->LocalRect(), r = ContentRectInView(c);
    Vec2 cur{r.x - v.x, (r.y + r.height) - (v.y + v.height)};
    // Starting from the current offset leaves a disabled axis where it is.
    Vec2 next = cur;
    if (horizontal) next.x = std::clamp(p.x, -range.x, 0.f);
    if (vertical) next.y = std::clamp(p.y, 0.f, range.y);
    if (next == cur) return;
    c->anchoredPosition += next - cur;
    onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollView::normalizedPosition() const {
    Node* c = content.get();
    if (!c) return {0, 1};
    Vec2 range = Range();
    Rect v = View()->LocalRect(), r = ContentRectInView(c);
    float x = range.x > 0 ? Clamp01((v.x - r.x) / range.x) : 0;
    // Offset 0 is the top and reads 1; with a range of 600, an offset of 150 reads 0.75. Content
    // that fits also reads 1.
    float y = range.y > 0 ? 1 - Clamp01(((r.y + r.height) - (v.y + v.height)) / range.y) : 1;
    return {x, y};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    Vec2 range = Range();
    bool h = horizontal, vv = vertical;
    horizontal = vertical = true;  // a script may set either axis
    SetContentPosition({-Clamp01(p.x) * range.x, (1 - Clamp01(p.y)) * range.y});
    horizontal = h;
    vertical = vv;
}

void ScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
void ScrollView::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

namespace {
Vec2 CurrentOffset(const Node* view, const Node* content) {
    Rect v = view->LocalRect(), r = ContentRectInView(content);
    return {r.x - v.x, (r.y + r.height) - (v.y + v.height)};
}
}  // namespace

void ScrollView::OnBeginDrag(PointerEventData& e) {
    if (e.button != 0 || !content) return;
    dragging_ = true;
    velocity_ = {0, 0};
    dragStartContent_ = CurrentOffset(View(), content.get());
    // From where the press began: the content stays under the finger, drag threshold and all.
    dragStartPointer_ = View()->WorldToLocal(e.pressPosition);
    lastPointer_ = View()->WorldToLocal(e.position);
}

void ScrollView::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vec2 p = View()->WorldToLocal(e.position);
    float dt = engine().time().unscaledDeltaTime;
    // Averages the old velocity with the newest: from rest, 10 units in 0.02 s is 500 per second,
    // so 250 is kept. The check avoids dividing by zero.
    if (dt > 0) velocity_ = Vec2::Lerp(velocity_, (p - lastPointer_) / dt, 0.5f);
    lastPointer_ = p;
    // Measured from the drag's start rather than step by step, so a pointer that overshot a bound
    // must come back before the content moves again.
    SetContentPosition(dragStartContent_ + (p - dragStartPointer_));
}

void ScrollView::OnEndDrag(PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
}

void ScrollView::ScrollIntoView(const Node& target) {
    Node* c = content.get();
    if (!c) return;
    // Without this, leftover inertia would carry the target away again in Update.
    velocity_ = {0, 0};
    const Rect v = View()->WorldRect(), t = target.WorldRect();
    const Vec2 scale = View()->lossyScale();
    // Converts world distances to the view's units; a zero scale becomes 1 to avoid dividing by
    // it.
    const float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
    Vec2 p = CurrentOffset(View(), c);
    // Offsets grow as the content moves up (y) and left (x, negative).
    if (t.yMin() < v.yMin()) p.y += (v.yMin() - t.yMin()) / sy;
    else if (t.yMax() > v.yMax()) p.y -= (t.yMax() - v.yMax()) / sy;
    if (t.xMax() > v.xMax()) p.x -= (t.xMax() - v.xMax()) / sx;
    else if (t.xMin() < v.xMin()) p.x += (v.xMin() - t.xMin()) / sx;
    SetContentPosition(p);
}

void ScrollView::OnScroll(PointerEventData& e) {
    if (!content) return;
    velocity_ = {0, 0};
    Vec2 d = e.scrollDelta;
    // A vertical-only view scrolls with the wheel; a horizontal-only one too.
    if (!vertical && horizontal && d.x == 0) d.x = -d.y;
    Vec2 cur = CurrentOffset(View(), content.get());
    SetContentPosition({cur.x + d.x * scrollSensitivity, cur.y - d.y * scrollSensitivity});
}

void ScrollView::Update() {
    if (dragging_ || !content || (velocity_.x == 0 && velocity_.y == 0)) return;
    float dt = engine().time().unscaledDeltaTime;
    Vec2 cur = CurrentOffset(View(), content.get());
    Vec2 range = Range();
    Vec2 next = cur + velocity_ * dt;
    // Raising to dt keeps the fade independent of frame rate: at 0.135, 1000 drops to about 367 in
    // half a second.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    // The fade alone only approaches zero, so speeds under 1 unit per second are cut off.
    if (std::abs(velocity_.x) < 1) velocity_.x = 0;
    if (std::abs(velocity_.y) < 1) velocity_.y = 0;
    // An axis that reaches its bound loses its speed; SetContentPosition then clamps the
    // overshoot.
    if (!horizontal || next.x <= -range.x || next.x >= 0) velocity_.x = 0;
    if (!vertical || next.y <= 0 || next.y >= range.y) velocity_.y = 0;
    SetContentPosition(next);
}

}  // namespace engine
