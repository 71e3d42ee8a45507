// The candidate table of the cover relation. The odd layer's size tells the layout apart:
// (8, 8) is Both, 9 columns is Vertical (one row shorter), anything else Horizontal.
#include "content/CoverGeometry.h"

namespace kestrune {

using engine::Vec2Int;

CoverGeometry::Candidates CoverGeometry::GetCandidates(Vec2Int p, int srcLayer, int otherLayer, Vec2Int oddLayerSize) {
    Candidates c;
    auto add = [&](int dx, int dy) { c.cells[static_cast<size_t>(c.count++)] = Vec2Int{p.x + dx, p.y + dy}; };
    if ((srcLayer + otherLayer) % 2 == 0) {
        add(0, 0);
        return c;
    }
    // Odd source looks at the even cells up/right of it; even source at the odd cells down/left.
    const int s = (srcLayer % 2 != 0) ? 1 : -1;
    add(0, 0);
    if (oddLayerSize.x == 8 && oddLayerSize.y == 8) {
        add(0, s);
        add(s, 0);
        add(s, s);
    } else if (oddLayerSize.x == 9) {
        add(0, s);
    } else {
        add(s, 0);
    }
    return c;
}

}  // namespace kestrune
