/*
 * Draws one quad, first fitted to the sprite's aspect and then cut by the fill, so the fill amount
 * is a share of the fitted picture, not of the node's rect.
 */
#include "engine/ui/Image.h"

#include "engine/core/Node.h"
#include "engine/ui/RenderContext.h"

namespace engine {

void Image::SetNativeSize() {
    if (!sprite.empty()) node()->SetSize(sprite.size());
}

void Image::Draw(RenderContext& ctx) const {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * ctx.groupAlpha};
    if (c.a <= 0) return;
    Rect r = ctx.localRect;
    Rect uv{0, 0, 1, 1};
    if (preserveAspect && !sprite.empty() && r.width > 0 && r.height > 0) {
        Vec2 s = sprite.size();
        // The smaller ratio fits both axes: a 50x50 sprite in a 200x100 rect scales by 2 and is
        // centred at 100x100.
        float k = std::min(r.width / s.x, r.height / s.y);
        float w = s.x * k, h = s.y * k;
        r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
    }
    if (type == Type::Filled) {
        float f = Clamp01(fillAmount);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Quad and uv are cut alike, so the picture is cropped, not squeezed: at 0.25 of a
            // width of 100, x moves by 75 and uv.x becomes 0.75.
            if (fillOrigin == 1) {
                r.x += r.width * (1 - f);
                uv.x = 1 - f;
            }
            r.width *= f;
            uv.width = f;
        } else {
            if (fillOrigin == 1) {
                r.y += r.height * (1 - f);
                uv.y = 1 - f;
            }
            r.height *= f;
            uv.height = f;
        }
    }
    SpriteDraw d;
    d.sprite = sprite.empty() ? nullptr : &sprite;
    d.quad = ctx.QuadOf(r);
    d.uv = uv;
    d.color = c;
    ctx.device->DrawSprite(d);
}

}  // namespace engine
