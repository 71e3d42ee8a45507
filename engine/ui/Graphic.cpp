/*
 * Default hit test: the whole local rect counts as the graphic.
 */
#include "engine/ui/Graphic.h"

namespace engine {

bool Graphic::HitsLocalPoint(Vec2 local, const Rect& localRect) const { return localRect.Contains(local); }

}  // namespace engine
