/*
 * Draws a frame's sprites, rectangles and text runs through an SDL_Renderer, and renders texts
 * ahead of the first frame without one. BeginFrame stores the screen height that later calls use
 * to flip y-up coordinates, and advances the frame counter that stamps each sprite or text texture
 * as it is used. Pictures and texts become textures on their first visible draw and stay cached
 * until the sweep in EndFrame finds them idle for too long. The prerender fills a map of text
 * surfaces; Adopt moves them to the device, whose DrawText turns each into a texture. While a
 * trace is set, the drawing calls are repeated to it in the same order.
 */
#include "engine/backends/sdl/SdlRenderDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/backends/sdl/SdlCallTrace.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/core/Log.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {
// Counted in frames drawn, not in time: at 60 a second this is ten seconds.
constexpr std::int64_t kEvictAfterFrames = 600;

// Whether the quad lies wholly outside a width x height screen.
bool OffScreen(const Quad& q, int width, int height) {
    // The test uses the box around the four corners, so a rotated quad near a screen corner may
    // pass though none of it shows. That costs a draw but never loses a visible quad. Touching an
    // edge counts as on screen. No y flip is needed, as 0 to height covers the same span either
    // way up.
    const Vec2 p[4] = {q.origin, q.origin + q.axisX, q.origin + q.axisX + q.axisY, q.origin + q.axisY};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& v : p) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return x1 < 0 || y1 < 0 || x0 > static_cast<float>(width) || y0 > static_cast<float>(height);
}

// The pixel size a text run is rendered at, or 0 when it draws nothing: one rule for the device
// and the prerender, so a run rendered ahead is found again at its draw. Runs smaller than a
// few pixels are not legible and are not drawn: a popup zooming in from nothing would otherwise
// open a font face and render its texts at every size it passes (1, 2, 3 px ...).
int TextPixels(const TextDraw& d) {
    constexpr int kSmallestLegible = 5;
    if (d.text.empty() || d.size <= 0 || d.color.a <= 0) return 0;
    if (std::lround(d.size) < kSmallestLegible) return 0;
    return d.pixels > 0 ? d.pixels : static_cast<int>(std::lround(d.size));
}

// Clamping comes first, since a value outside 0 to 1 would wrap in the cast to a byte. 0.5 gives
// 127.5, which rounds to 128.
Uint8 To8(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.f)); }
SDL_Color ToSdl(Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }
}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, const SdlFonts& fonts) : renderer_(renderer), fonts_(fonts) {
    SDL_RendererInfo info;
    // When SDL cannot describe the renderer both flags stay false: fills are then real rectangles
    // and edges are not snapped.
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    singleProgram_ = known && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    snapToPixels_ = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Surfaces that were adopted but never drawn still belong to the device and are freed here. The
// renderer was passed in and is left to its owner.
SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, t] : sprites_) SDL_DestroyTexture(t.texture);
    texts_.ForEachTexture([](SDL_Texture* t) { SDL_DestroyTexture(t); });
    for (auto& [key, surface] : prerendered_) SDL_FreeSurface(surface);
    if (white_) SDL_DestroyTexture(white_);
}

void SdlRenderDevice::BeginFrame(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    // Advanced before any draw, so the first frame is 1 and everything used in it carries that
    // stamp.
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    // Blending goes back on for the real fills of FillRect, which would otherwise overwrite what
    // lies beneath a translucent rectangle.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (trace_) {
        trace_->BeginFrame(width, height);
        trace_->Clip(nullptr);
        trace_->DrawBlend(SDL_BLENDMODE_NONE);
        trace_->DrawColor(c.r, c.g, c.b, c.a);
        trace_->Clear();
        trace_->DrawBlend(SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderDevice::SetClip(const Rect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (trace_) trace_->Clip(nullptr);
        return;
    }
    // Edges are rounded, not the size, so neighbouring clips share their border. The y edges swap
    // roles in the flip: on a screen 600 high, a clip from y 100 to 300 becomes rows 300 to 500.
    int x0 = static_cast<int>(std::lround(clip->x)), x1 = static_cast<int>(std::lround(clip->xMax()));
    int y0 = static_cast<int>(std::lround(height_ - clip->yMax())),
        y1 = static_cast<int>(std::lround(height_ - clip->y));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // SDL reads an empty rect as "no clip"
    SDL_RenderSetClipRect(renderer_, &r);
    if (trace_) trace_->Clip(&r);
}

// Null means "use a real fill", either because this renderer prefers them or because the texture
// could not be made. A failed creation is tried again at the next call; a texture once made is
// kept for the device's lifetime.
SDL_Texture* SdlRenderDevice::WhiteTexture() {
    if (!singleProgram_) return nullptr;
    if (!white_) {
        // 3 x 3, not 1 x 1: a software GL compiles a program per kind of texture, and a power
        // of two side is another kind than the pictures' and texts' usual sizes.
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 3, 3);
        if (!white_) return nullptr;
        Uint32 white[3 * 3];
        std::fill(std::begin(white), std::end(white), 0xffffffffu);
        SDL_UpdateTexture(white_, nullptr, white, 3 * 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        if (trace_) trace_->Made(white_, white, 3 * 4, SDL_PIXELFORMAT_RGBA32, 3, 3, false);
    }
    return white_;
}

void SdlRenderDevice::FillRect(const SDL_FRect& r, SDL_Color c) {
    // White multiplied by the tint gives the tint itself. The texture is shared by all fills, so
    // both modulations have to be set again before each copy.
    if (SDL_Texture* white = WhiteTexture()) {
        SDL_SetTextureColorMod(white, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(white, c.a);
        SDL_RenderCopyF(renderer_, white, nullptr, &r);
        if (trace_) {
            trace_->ColorMod(white, c.r, c.g, c.b);
            trace_->AlphaMod(white, c.a);
            trace_->Copy(white, nullptr, r, 0, false);
        }
        return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &r);
    if (trace_) {
        trace_->DrawColor(c.r, c.g, c.b, c.a);
        trace_->FillRect(r);
    }
}

// Finds or makes the sprite's texture and stamps it as used in this frame. On null, w and h are
// left untouched and DrawSprite fills the area with the plain colour instead.
SDL_Texture* SdlRenderDevice::SpriteTextureOf(const Sprite& sprite, int& w, int& h) {
    const Picture* pic = sprite.picture();
    if (!pic || pic->empty()) return nullptr;
    // This adds an empty entry for a sprite not seen before, which is why a failed creation below
    // erases it again: entries that stay in the map always hold a texture.
    SpriteTexture& t = sprites_[sprite.id()];
    // The size is compared as well as the revision because SDL_UpdateTexture cannot resize a
    // texture; a changed picture gets a new one.
    if (t.texture && (t.revision != sprite.revision() || t.width != pic->width() || t.height != pic->height())) {
        SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
    }
    if (!t.texture) {
        t.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pic->width(), pic->height());
        if (!t.texture) {
            Log::Error("Texture for sprite '{}' could not be made: {}", sprite.name(), SDL_GetError());
            sprites_.erase(sprite.id());
            return nullptr;
        }
        // Picture rows are stored top row first, as SDL wants them.
        SDL_UpdateTexture(t.texture, nullptr, pic->pixels().data(), pic->width() * 4);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        if (trace_)
            trace_->Made(t.texture, pic->pixels().data(), pic->width() * 4, SDL_PIXELFORMAT_RGBA32, pic->width(),
                         pic->height(), false);
        t.revision = sprite.revision();
        t.width = pic->width();
        t.height = pic->height();
    }
    t.lastUsed = frame_;
    w = t.width;
    h = t.height;
    return t.texture;
}

void SdlRenderDevice::DrawSprite(const SpriteDraw& d) {
    if (d.color.a <= 0) return;
    SDL_Color c = ToSdl(d.color);
    const Quad& q = d.quad;
    // Before the texture: a page of a strip waiting beside the screen is neither decoded nor
    // uploaded until it comes into view.
    if (OffScreen(q, width_, height_)) return;
    int tw = 0, th = 0;
    SDL_Texture* tex = d.sprite ? SpriteTextureOf(*d.sprite, tw, th) : nullptr;
    auto flipY = [&](Vec2 p) { return SDL_FPoint{p.x, static_cast<float>(height_) - p.y}; };
    if (q.axisAligned()) {
        // A mirrored quad has a negative axis, so its origin may be the right or top edge. Min and
        // max restore the order, and the flip flags further down bring the mirroring back.
        float x0 = std::min(q.origin.x, q.origin.x + q.axisX.x), x1 = std::max(q.origin.x, q.origin.x + q.axisX.x);
        float y0 = std::min(q.origin.y, q.origin.y + q.axisY.y), y1 = std::max(q.origin.y, q.origin.y + q.axisY.y);
        SDL_FRect dst{x0, static_cast<float>(height_) - y1, x1 - x0, y1 - y0};
        if (snapToPixels_) {
            // SDL's software renderer cuts a rectangle's place and size to whole pixels each on
            // its own, so two parts that meet (a sliced panel's nine) open a pixel's gap between
            // them. Edges rounded to pixels meet wherever their parts are drawn.
            const float left = std::round(dst.x), top = std::round(dst.y);
            // A part from 10.6 with width 5.6 ends at 16.2. Cut separately it would cover 10 to 15
            // while its neighbour starts at 16; rounded by edges it covers 11 to 16 and they meet.
            dst = {left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
            // A part thinner than a pixel can round to nothing, such as 10.6 to 11.2, where both
            // edges become 11.
            if (dst.w <= 0 || dst.h <= 0) return;
        }
        if (!tex) {
            FillRect(dst, c);
            return;
        }
        // The uv rectangle counts from the bottom and SDL's source from the top: with th 100, uv.y
        // 0.25 and height 0.5, the source starts at row 25 and takes 50 rows. At least one texel
        // is kept each way, as an empty source would draw nothing.
        SDL_Rect src{static_cast<int>(std::lround(d.uv.x * static_cast<float>(tw))),
                     static_cast<int>(std::lround((1 - d.uv.y - d.uv.height) * static_cast<float>(th))),
                     std::max(1, static_cast<int>(std::lround(d.uv.width * static_cast<float>(tw)))),
                     std::max(1, static_cast<int>(std::lround(d.uv.height * static_cast<float>(th))))};
        int flip = (q.axisX.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.axisY.y < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        if (trace_) {
            trace_->ColorMod(tex, c.r, c.g, c.b);
            trace_->AlphaMod(tex, c.a);
            trace_->Copy(tex, &src, dst, flip, true);
        }
        return;
    }
    // Rotated or sheared: two triangles.
    Vec2 p[4] = {q.origin, q.origin + q.axisX, q.origin + q.axisX + q.axisY, q.origin + q.axisY};
    float u0 = d.uv.x, u1 = d.uv.x + d.uv.width;
    float v0 = 1 - d.uv.y, v1 = 1 - d.uv.y - d.uv.height;  // SDL's texture rows run downward
    SDL_Vertex v[4] = {
        {flipY(p[0]), c, {u0, v0}}, {flipY(p[1]), c, {u1, v0}}, {flipY(p[2]), c, {u1, v1}}, {flipY(p[3]), c, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Without a picture the white texture stands in, sampled at its middle so that every pixel is
    // pure white times the vertex colour. If that is null too, SDL draws the vertex colours alone.
    if (!tex && (tex = WhiteTexture()) != nullptr)
        for (SDL_Vertex& x : v) x.tex_coord = {0.5f, 0.5f};
    // The tint travels in the vertices here, because SDL_RenderGeometry ignores a texture's colour
    // and alpha modulation.
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
    if (trace_) trace_->Geometry(tex, v);
}

namespace {
// A text run in white (tinted per draw), in the pictures' RGBA format.
SDL_Surface* RenderTextSurface(const SdlFonts& fonts, TTF_Font* font, const std::string& text) {
    SDL_Surface* s = fonts.RenderWhite(font, text.c_str());
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // A failed conversion still yields a usable surface in SDL_ttf's own format, so DrawText
    // checks the format before a direct upload. The caller frees the result in either case.
    if (!rgba) return s;
    SDL_FreeSurface(s);
    return rgba;
}
}  // namespace

SdlFramePrerender::~SdlFramePrerender() {
    for (auto& [key, surface] : surfaces_) SDL_FreeSurface(surface);
}

void SdlFramePrerender::DrawSprite(const SpriteDraw& d) {
    // Called only for its effect of getting the picture ready. The conditions match the device's,
    // so sprites it would skip are not decoded.
    if (d.sprite && d.color.a > 0 && !OffScreen(d.quad, width_, height_)) (void)d.sprite->picture();
}

void SdlFramePrerender::DrawText(const TextDraw& d) {
    const int px = TextPixels(d);
    if (px == 0) return;
    const SdlTextQuery query{d.font, px, d.bold, d.text};
    // A run that repeats within the frame is rendered once. The lookup uses views; strings are
    // copied only for a run that is new.
    if (surfaces_.find(query) != surfaces_.end()) return;
    TTF_Font* font = fonts_.Get(d.font, px, d.bold);
    if (!font) return;
    SdlTextKey key{std::string(d.font), px, d.bold, std::string(d.text)};
    // The text is read from the key before the key is moved into the map. A failed render stores
    // nothing, and the device then renders the run itself.
    if (SDL_Surface* s = RenderTextSurface(fonts_, font, key.text)) surfaces_.emplace(std::move(key), s);
}

void SdlRenderDevice::Adopt(SdlFramePrerender& ahead) {
    for (auto& [key, surface] : ahead.surfaces_) {
        // Each surface ends up with exactly one owner: the device's map, or nobody when the key is
        // already there and the duplicate is freed. Clearing the source map afterwards keeps its
        // destructor from freeing them again.
        if (!prerendered_.emplace(key, surface).second) SDL_FreeSurface(surface);
    }
    ahead.surfaces_.clear();
}

// Looks for the run's texture in the cache, then for a surface rendered ahead, and only then
// renders the text. Without a font or a texture the run falls back to the bitmap font.
void SdlRenderDevice::DrawText(const TextDraw& d) {
    const int px = TextPixels(d);
    if (px == 0) return;
    TTF_Font* font = fonts_.Get(d.font, px, d.bold);
    if (!font) {
        DrawBitmapText(d);
        return;
    }
    const SdlTextQuery query{d.font, px, d.bold, d.text};
    SdlTextCache::Entry* entry = texts_.Find(query);
    if (!entry) {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        SDL_Surface* s = nullptr;
        if (auto ahead = prerendered_.find(query); ahead != prerendered_.end()) {
            s = ahead->second;
            // Taken out of the map at once, so this call now owns the surface and frees it after
            // the upload.
            prerendered_.erase(ahead);
        }
        SDL_Texture* evicted = nullptr;
        // The entry is made before its texture, since its key supplies the text to render. Making
        // room may push out an older run, whose texture comes back through evicted to be destroyed
        // here.
        SdlTextCache::Entry& fresh = texts_.Insert(query, evicted);
        if (evicted) SDL_DestroyTexture(evicted);
        // SDL_ttf wants a terminated string: the entry's own key is one, so none is built.
        if (!s) s = RenderTextSurface(fonts_, font, texts_.TextOf(fresh));
        if (s) {
            // Surfaces come in the pictures' format (RenderTextSurface); SDL's software renderer
            // gets them converted to its own.
            bool fromSurface = false;
            // The direct upload keeps the pictures' pixel format. Any other surface, or a failed
            // creation, goes through SDL_CreateTextureFromSurface.
            if (singleProgram_ && s->format->format == SDL_PIXELFORMAT_RGBA32) {
                texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
                if (texture) SDL_UpdateTexture(texture, nullptr, s->pixels, s->pitch);
            }
            if (!texture) texture = SDL_CreateTextureFromSurface(renderer_, s), fromSurface = true;
            if (trace_) trace_->Made(texture, s->pixels, s->pitch, s->format->format, s->w, s->h, fromSurface);
            width = s->w;
            height = s->h;
            SDL_FreeSurface(s);
        }
        if (!texture) {
            // An entry without a texture must not stay, or the next Find would return it as ready
            // to draw. Once forgotten, the run is tried afresh at its next draw.
            texts_.Forget(fresh);
            DrawBitmapText(d);
            return;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        fresh.texture = texture;
        fresh.width = width;
        fresh.height = height;
        entry = &fresh;
    }
    SdlTextCache::Entry& t = *entry;
    t.lastUsed = frame_;
    // Scales from the rendered size to the size asked for: a run of size 20 rendered at 40 pixels
    // has k 0.5, so a 120 x 48 texture covers 60 x 24. A width given by the draw replaces only the
    // horizontal measure.
    float k = d.size / static_cast<float>(px);
    float w = d.width > 0 ? d.width : static_cast<float>(t.width) * k;
    SDL_FRect dst{d.topLeft.x, static_cast<float>(height_) - d.topLeft.y, w, static_cast<float>(t.height) * k};
    SDL_Color c = ToSdl(d.color);
    // One white texture serves a run in all its colours, as colour is no part of its key; the tint
    // is therefore set at every draw.
    SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
    if (trace_) {
        trace_->ColorMod(t.texture, c.r, c.g, c.b);
        trace_->AlphaMod(t.texture, c.a);
        trace_->Copy(t.texture, nullptr, dst, 0, false);
    }
}

void SdlRenderDevice::DrawBitmapText(const TextDraw& d) {
    SDL_Color c = ToSdl(d.color);
    // One glyph dot is s units wide and high, so a whole cell comes to d.size in height.
    float s = d.size / BitmapFont::kCellHeight;
    float x = d.topLeft.x;
    // The loop has no step of its own: NextUtf8 moves i past the character it reads.
    for (size_t i = 0; i < d.text.size();) {
        const std::uint8_t* g = BitmapFont::Glyph(NextUtf8(d.text, i));
        for (int gy = 0; gy < BitmapFont::kGlyphHeight; ++gy)
            for (int gx = 0; gx < BitmapFont::kGlyphWidth; ++gx) {
                // Bit 4 is the leftmost column and lower bits follow to the right, so a row of
                // 0x18 lights columns 0 and 1.
                if (!(g[gy] & (0x10 >> gx))) continue;
                // The 1 + gy leaves one blank dot row above the glyph. Bold widens each dot to
                // 1.6, so it runs into the next column.
                SDL_FRect r{x + s * static_cast<float>(gx),
                            static_cast<float>(height_) - d.topLeft.y + s * static_cast<float>(1 + gy),
                            s * (d.bold ? 1.6f : 1.f), s};
                FillRect(r, c);
            }
        x += s * BitmapFont::kCellWidth;
    }
}

void SdlRenderDevice::EndFrame() {
    // The sweep runs at every 120th frame, so a sprite's texture goes between 601 and 720 frames
    // after its last use.
    if (frame_ % 120 != 0) return;
    // Texts rendered ahead for a frame that changed before they were drawn.
    for (auto& [key, surface] : prerendered_) SDL_FreeSurface(surface);
    prerendered_.clear();
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
    // The cache picks the idle entries but leaves destroying their textures to the callback.
    texts_.DropUnusedSince(frame_ - kEvictAfterFrames, [](SDL_Texture* t) { SDL_DestroyTexture(t); });
}

Picture SdlRenderDevice::ReadPixels() const {
    int w = 0, h = 0;
    // The renderer is asked for its real output size, which sets the buffer's size for the read.
    // Any failure returns an empty picture, which the caller has to check for.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    Picture pic(w, h);
    // Both are top row first.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pic.pixels().data(), w * 4) != 0) {
        Log::Error("Reading the frame back failed: {}", SDL_GetError());
        return {};
    }
    for (Rgba8& p : pic.pixels()) p.a = 255;  // the window is opaque whatever the clear alpha was
    return pic;
}

}  // namespace engine
