/*
 * Turns an image node's rect into sprite draws on the context's device. Draw settles the colour
 * first, then hands a sliced image that has a sprite to DrawSliced; anything else ends as one
 * quad, fitted to the picture's aspect if asked and then cut to its filled share. Both paths pair
 * a rectangle in local space with a part of the picture, so the two must be cut together.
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
    if (type == Type::Sliced && !sprite.empty()) {
        DrawSliced(ctx, c);
        return;
    }
    Rect r = ctx.localRect;
    Rect uv{0, 0, 1, 1};
    // The smaller ratio fits both ways: a 100x100 sprite in a 200x100 rect gives k = 1, a 100x100
    // picture set 50 in from the left.
    if (preserveAspect && !sprite.empty() && r.width > 0 && r.height > 0) {
        Vec2 s = sprite.size();
        float k = std::min(r.width / s.x, r.height / s.y);
        float w = s.x * k, h = s.y * k;
        r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
    }
    if (type == Type::Filled) {
        float f = Clamp01(fillAmount);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Filling from the far end shifts quad and uv by the same share: at f = 0.25 a 200
            // wide rect draws its last 50 units from uv.x = 0.75.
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

// Nine ordinary quads, each a part of the picture: every backend that draws a sprite's part
// draws a sliced one, and the recorded frame's digest covers it without a new kind of command.
void Image::DrawSliced(RenderContext& ctx, Color c) const {
    Rect r = ctx.localRect;
    Vec2 px = sprite.size();
    if (r.width <= 0 || r.height <= 0 || px.x <= 0 || px.y <= 0) return;
    float k = sliceScale > 0 ? sliceScale : 1;
    float l = sliceBorder.left * k, rt = sliceBorder.right * k;
    float b = sliceBorder.bottom * k, t = sliceBorder.top * k;
    // A box smaller than its corners shrinks them alike rather than folding them over.
    if (l + rt > r.width) {
        // Borders of 40 and 40 in a width of 60 give f = 0.75, so 30 each and a middle column of
        // no width, which the loop skips.
        float f = r.width / (l + rt);
        l *= f;
        rt *= f;
    }
    if (b + t > r.height) {
        float f = r.height / (b + t);
        b *= f;
        t *= f;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // The picture is cut at the unscaled borders, so shrunken corners still show whole: 40 px
    // borders on a 100 px sprite cut at 0.4 and 0.6.
    const float us[4] = {0, sliceBorder.left / px.x, 1 - sliceBorder.right / px.x, 1};
    const float vs[4] = {0, sliceBorder.bottom / px.y, 1 - sliceBorder.top / px.y, 1};
    SpriteDraw d;
    d.sprite = &sprite;
    d.color = c;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
            if (w <= 0 || h <= 0 || us[i + 1] <= us[i] || vs[j + 1] <= vs[j]) continue;
            d.quad = ctx.QuadOf({xs[i], ys[j], w, h});
            d.uv = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            ctx.device->DrawSprite(d);
        }
}

}  // namespace engine
