/*
 * Turns one recorded frame into a flat list of SDL draws and repeats that list on demand. The
 * constructor replays the DrawList into a Builder, which makes the textures, flips the engine's
 * y-up coordinates to SDL's y-down ones and appends items to the scene in drawing order. The
 * Builder and its lookup maps then go away, while the scene keeps the items and owns the textures.
 * DrawFrame only walks the items, so no font, sprite or DrawList is needed after construction. The
 * renderer must outlive the scene, whose destructor frees the textures.
 */
#include "engine/backends/sdl/BareSdlScene.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {
// 0.5 gives 127.5, which lround takes up to 128.
std::uint8_t To8(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.f)); }
}  // namespace

// Turns the recorded frame into the bare loop's items, making each texture once.
class BareSdlScene::Builder : public RenderDevice {
public:
    Builder(BareSdlScene& scene, const SdlFonts& fonts) : scene_(scene), fonts_(fonts) {}
    void BeginFrame(int, int height, Color clear) override {
        // Has to be set before the other calls, since they use the height to flip y.
        height_ = static_cast<float>(height);
        scene_.clear_[0] = To8(clear.r), scene_.clear_[1] = To8(clear.g), scene_.clear_[2] = To8(clear.b);
    }
    void SetClip(const Rect* clip) override {
        Item it{clip ? Item::Clip : Item::NoClip};
        // The upper edge in y-up terms becomes y: at height 600 an edge at 150 lands on 450.
        if (clip) it.x = clip->x, it.y = height_ - clip->yMax(), it.w = clip->width, it.h = clip->height;
        scene_.items_.push_back(it);
    }
    void DrawSprite(const SpriteDraw& d) override {
        if (d.color.a <= 0) return;
        Item it{Item::Fill};
        it.r = To8(d.color.r), it.g = To8(d.color.g), it.b = To8(d.color.b), it.a = To8(d.color.a);
        const Quad& q = d.quad;
        int tw = 0, th = 0;
        if (d.sprite && d.sprite->picture() && !d.sprite->picture()->empty()) {
            it.texture = SpriteTexture(*d.sprite, tw, th);
            it.kind = Item::Copy;
        }
        // A turned quad cannot be a rect, so its corners go round from the origin; v is flipped as
        // well, so a full uv gives 1 at the origin's edge and 0 opposite.
        if (!q.axisAligned()) {
            Vec2 p[4] = {q.origin, q.origin + q.axisX, q.origin + q.axisX + q.axisY, q.origin + q.axisY};
            float u[4] = {d.uv.x, d.uv.x + d.uv.width, d.uv.x + d.uv.width, d.uv.x};
            float v[4] = {1 - d.uv.y, 1 - d.uv.y, 1 - d.uv.y - d.uv.height, 1 - d.uv.y - d.uv.height};
            for (int i = 0; i < 4; ++i) {
                it.quad[4 * i] = p[i].x, it.quad[4 * i + 1] = height_ - p[i].y;
                it.quad[4 * i + 2] = u[i], it.quad[4 * i + 3] = v[i];
            }
            it.kind = Item::Geometry;
            scene_.items_.push_back(it);
            return;
        }
        // A mirrored sprite has a negative axis. Origin 50 with axis -20 gives x0 30, x1 50 and
        // width 20, and the flip below restores the mirroring.
        float x0 = std::min(q.origin.x, q.origin.x + q.axisX.x), x1 = std::max(q.origin.x, q.origin.x + q.axisX.x);
        float y0 = std::min(q.origin.y, q.origin.y + q.axisY.y), y1 = std::max(q.origin.y, q.origin.y + q.axisY.y);
        it.x = x0, it.y = height_ - y1, it.w = x1 - x0, it.h = y1 - y0;
        if (it.texture) {
            it.hasSource = true;
            it.sx = static_cast<int>(std::lround(d.uv.x * static_cast<float>(tw)));
            // uv starts at the bottom, the source rect at the top: y 0.25 and height 0.5 of 64
            // rows give row 16 and 32 rows.
            it.sy = static_cast<int>(std::lround((1 - d.uv.y - d.uv.height) * static_cast<float>(th)));
            it.sw = std::max(1, static_cast<int>(std::lround(d.uv.width * static_cast<float>(tw))));
            it.sh = std::max(1, static_cast<int>(std::lround(d.uv.height * static_cast<float>(th))));
            it.flip = (q.axisX.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.axisY.y < 0 ? SDL_FLIP_VERTICAL : 0);
        }
        scene_.items_.push_back(it);
    }
    void DrawText(const TextDraw& d) override {
        if (d.text.empty() || d.size <= 0 || d.color.a <= 0) return;
        int px = std::max(1, static_cast<int>(std::lround(d.size)));
        TTF_Font* font = fonts_.Get(d.font, px, d.bold);
        if (!font) return;
        // Colour is left out of the key: the text is rendered white and tinted when drawn, so one
        // texture serves every colour.
        std::string key =
            std::string(d.font) + '\n' + std::to_string(px) + (d.bold ? "b\n" : "\n") + std::string(d.text);
        auto found = texts_.find(key);
        if (found == texts_.end()) {
            SDL_Surface* s = fonts_.RenderWhite(font, std::string(d.text).c_str());
            SDL_Texture* t = s ? SDL_CreateTextureFromSurface(scene_.renderer_, s) : nullptr;
            if (t) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                scene_.textures_.push_back(t);
            }
            // A failed texture is stored too, so the same run is not tried again; the size is read
            // before the surface is freed.
            found = texts_.emplace(key, TextTexture{t, s ? s->w : 0, s ? s->h : 0}).first;
            if (s) SDL_FreeSurface(s);
        }
        if (!found->second.texture) return;
        // Fonts are opened at whole sizes, so the result is scaled back: size 17.6 renders at 18,
        // and a 90 pixel width becomes 88.
        float k = d.size / static_cast<float>(px);
        Item it{Item::Copy};
        it.texture = found->second.texture;
        it.x = d.topLeft.x, it.y = height_ - d.topLeft.y;
        it.w = d.width > 0 ? d.width : static_cast<float>(found->second.w) * k;
        it.h = static_cast<float>(found->second.h) * k;
        it.r = To8(d.color.r), it.g = To8(d.color.g), it.b = To8(d.color.b), it.a = To8(d.color.a);
        scene_.items_.push_back(it);
    }
    void EndFrame() override {}

private:
    struct TextTexture {
        SDL_Texture* texture;
        int w, h;
    };
    SDL_Texture* SpriteTexture(const Sprite& sprite, int& w, int& h) {
        const Picture* pic = sprite.picture();
        // Set before the lookup, because DrawSprite needs the size on a hit as well.
        w = pic->width(), h = pic->height();
        auto found = sprites_.find(pic);
        if (found != sprites_.end()) return found->second;
        SDL_Texture* t = SDL_CreateTexture(scene_.renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           pic->width(), pic->height());
        if (t) {
            SDL_UpdateTexture(t, nullptr, pic->pixels().data(), pic->width() * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            scene_.textures_.push_back(t);
        }
        sprites_.emplace(pic, t);
        return t;
    }

    BareSdlScene& scene_;
    const SdlFonts& fonts_;
    float height_ = 0;
    // Keyed by address, so sprites that share a picture share a texture.
    std::map<const Picture*, SDL_Texture*> sprites_;
    std::map<std::string, TextTexture> texts_;
};

BareSdlScene::BareSdlScene(SDL_Renderer* renderer, const SdlFonts& fonts, const DrawList& frame) : renderer_(renderer) {
    Builder builder(*this, fonts);
    frame.Replay(builder);
}

BareSdlScene::~BareSdlScene() {
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
}

void BareSdlScene::DrawFrame() {
    // The last clip of the previous frame may still be set and would cut the draws before this
    // frame's first clip.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_[0], clear_[1], clear_[2], 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const Item& it : items_) {
        switch (it.kind) {
            case Item::Clip: {
                SDL_Rect r{static_cast<int>(std::lround(it.x)), static_cast<int>(std::lround(it.y)),
                           static_cast<int>(std::lround(it.w)), static_cast<int>(std::lround(it.h))};
                SDL_RenderSetClipRect(renderer_, &r);
                break;
            }
            case Item::NoClip: SDL_RenderSetClipRect(renderer_, nullptr); break;
            case Item::Fill: {
                SDL_FRect dst{it.x, it.y, it.w, it.h};
                SDL_SetRenderDrawColor(renderer_, it.r, it.g, it.b, it.a);
                SDL_RenderFillRectF(renderer_, &dst);
                break;
            }
            case Item::Copy: {
                SDL_FRect dst{it.x, it.y, it.w, it.h};
                SDL_Rect src{it.sx, it.sy, it.sw, it.sh};
                // Tint is state of the texture, which several items may share, so it is set for
                // each copy.
                SDL_SetTextureColorMod(it.texture, it.r, it.g, it.b);
                SDL_SetTextureAlphaMod(it.texture, it.a);
                SDL_RenderCopyExF(renderer_, it.texture, it.hasSource ? &src : nullptr, &dst, 0, nullptr,
                                  static_cast<SDL_RendererFlip>(it.flip));
                break;
            }
            case Item::Geometry: {
                // SDL_RenderGeometry takes its colour from the vertices and ignores the texture's
                // tint.
                SDL_Color c{it.r, it.g, it.b, it.a};
                SDL_Vertex v[4];
                for (int i = 0; i < 4; ++i)
                    v[i] = {{it.quad[4 * i], it.quad[4 * i + 1]}, c, {it.quad[4 * i + 2], it.quad[4 * i + 3]}};
                const int idx[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(renderer_, it.texture, v, 4, idx, 6);
                break;
            }
        }
    }
    // Submits the batched draws; showing them is left to the caller.
    SDL_RenderFlush(renderer_);
}

}  // namespace engine
