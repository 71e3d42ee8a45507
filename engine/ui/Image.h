// Image: draws a sprite stretched over the node's rect, tinted by its colour (a plain rectangle
// when it has no sprite). Filled images show only `fillAmount` of the picture, cut horizontally
// or vertically, as progress bars do. Sliced images (nine-slice) keep the sprite's corners at their
// pixel size and stretch only its edges and centre, so one small panel picture frames any box:
//
//   panel->SetSprite(Sprite::Load("Assets/_Kestrune/Sprites/Common/Panel.png"));
//   panel->type = Image::Type::Sliced;
//   panel->sliceBorder = {40, 40, 40, 40};  // left, bottom, right, top, in the sprite's pixels
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled, Sliced };
    // The untouched margins of a sliced sprite, in its pixels.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    };
    enum class FillMethod { Horizontal, Vertical };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    // 0: fill from the left (bottom); 1: from the right (top).
    int fillOrigin = 0;
    // Keeps the picture's aspect ratio, centred inside the rect.
    bool preserveAspect = false;
    Border sliceBorder;
    // Screen units per sprite pixel of the corners: 0.5 draws a 2x picture's corners at half size.
    float sliceScale = 1;

    void SetSprite(Sprite s) { sprite = std::move(s); }
    // Sizes the node to the sprite's pixel size.
    void SetNativeSize();

    void Draw(RenderContext& ctx) const override;

private:
    void DrawSliced(RenderContext& ctx, Color c) const;
};

}  // namespace engine
