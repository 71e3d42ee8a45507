// Image: draws a sprite stretched over the node's rect, tinted by its colour (a plain rectangle
// when it has no sprite). Filled images show only `fillAmount` of the picture, cut horizontally
// or vertically, as progress bars do.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    // 0: fill from the left (bottom); 1: from the right (top).
    int fillOrigin = 0;
    // Keeps the picture's aspect ratio, centred inside the rect.
    bool preserveAspect = false;

    void SetSprite(Sprite s) { sprite = std::move(s); }
    // Sizes the node to the sprite's pixel size.
    void SetNativeSize();

    void Draw(RenderContext& ctx) const override;
};

}  // namespace engine
