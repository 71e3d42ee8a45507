/*
 * Uploads one picture as a texture at construction, then stretches the whole of it into each rect
 * of a fixed list on every DrawFrame call. The object owns the texture, so it must be destroyed
 * before its renderer.
 */
#include "engine/backends/sdl/BareSdlSprites.h"

#include <SDL2/SDL.h>

namespace engine {

BareSdlSprites::BareSdlSprites(SDL_Renderer* renderer, const Picture& sprite, std::vector<Rect> rects)
    : renderer_(renderer), rects_(std::move(rects)) {
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite.width(), sprite.height());
    if (texture_) {
        SDL_UpdateTexture(texture_, nullptr, sprite.pixels().data(), sprite.width() * 4);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
}

BareSdlSprites::~BareSdlSprites() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void BareSdlSprites::DrawFrame() {
    SDL_SetRenderDrawColor(renderer_, 24, 22, 32, 255);
    SDL_RenderClear(renderer_);
    for (const Rect& r : rects_) {
        SDL_FRect dst{r.x, r.y, r.width, r.height};
        SDL_RenderCopyF(renderer_, texture_, nullptr, &dst);
    }
    // Submits the batched copies without presenting them.
    SDL_RenderFlush(renderer_);
}

}  // namespace engine
