/*
 * Lays children along a main axis, with vertical_ choosing which coordinate is main and which is
 * cross, so rows and columns share the code. Measuring and placing both start from the children's
 * current sizes.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    float main = 0, cross = 0;
    int n = 0;
    for (Node* ch : LayoutChildren()) {
        Vec2 s = ch->RectSize();
        main += vertical_ ? s.y : s.x;
        cross = std::max(cross, vertical_ ? s.x : s.y);
        ++n;
    }
    // There is one gap fewer than children; the check keeps an empty group from subtracting a gap.
    if (n > 1) main += spacing * static_cast<float>(n - 1);
    return vertical_ ? Vec2{padding.horizontal() + cross, padding.vertical() + main}
                     : Vec2{padding.horizontal() + main, padding.vertical() + cross};
}

void HorizontalOrVerticalLayoutGroup::SetChildren(const std::vector<Node*>& input) {
    // Works on a copy, so reversing leaves the caller's list alone.
    std::vector<Node*>& children = order_;
    children.assign(input.begin(), input.end());
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (children.empty()) return;
    Vec2 size = node()->RectSize();
    Vec2 avail{size.x - padding.horizontal(), size.y - padding.vertical()};
    std::vector<Vec2>& sizes = sizes_;
    sizes.clear();
    float total = 0;
    for (Node* ch : children) {
        Vec2 s = ch->RectSize();
        // The stretched size replaces the child's own before placing, so cross alignment then has
        // no room left to shift it.
        if (childForceExpandCross) (vertical_ ? s.x : s.y) = vertical_ ? avail.x : avail.y;
        sizes.push_back(s);
        total += vertical_ ? s.y : s.x;
    }
    // The early return for no children matters here: size() - 1 is unsigned and would wrap.
    total += spacing * static_cast<float>(children.size() - 1);
    Vec2 frac = AnchorFraction(childAlignment);
    // Vertical fractions are flipped because positions run downwards.
    float alignMain = vertical_ ? 1 - frac.y : frac.x;
    float alignCross = vertical_ ? frac.x : 1 - frac.y;
    // The spare room is split by the alignment: 300 available, 200 used and a fraction of 0.5
    // start 50 past the padding.
    float pos = (vertical_ ? padding.top : padding.left) + ((vertical_ ? avail.y : avail.x) - total) * alignMain;
    for (size_t i = 0; i < children.size(); ++i) {
        Vec2 s = sizes[i];
        if (vertical_) {
            float x = padding.left + (avail.x - s.x) * alignCross;
            PlaceChild(children[i], {x, pos}, s);
            pos += s.y + spacing;
        } else {
            float y = padding.top + (avail.y - s.y) * alignCross;
            PlaceChild(children[i], {pos, y}, s);
            pos += s.x + spacing;
        }
    }
}

}  // namespace engine
