// The yardstick for the renderer benchmark: the same sprites drawn by a bare SDL2 loop, with no
// engine in between. One texture, a list of destination rects, clear + copy each + flush.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/picture/Picture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class BareSdlSprites {
public:
    // `rects` are window pixels, y-down (SDL's own), one per sprite.
    BareSdlSprites(SDL_Renderer* renderer, const Picture& sprite, std::vector<Rect> rects);
    ~BareSdlSprites();
    BareSdlSprites(const BareSdlSprites&) = delete;
    BareSdlSprites& operator=(const BareSdlSprites&) = delete;

    void DrawFrame();

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<Rect> rects_;
};

}  // namespace engine
