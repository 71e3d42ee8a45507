// The yardstick for the play-scene benchmark: the same picture as a recorded engine frame, drawn
// by a bare SDL2 loop with no engine in between. Built once from a DrawList: one texture per
// distinct sprite picture (the same pictures the game draws), one per distinct text run
// (rendered by SDL_ttf with the same fonts), every fill and clip; then each frame is clear, clip,
// colour, copy or fill per draw, flush, as a hand-written SDL2 program would do it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DrawList;
class SdlFonts;

class BareSdlScene {
public:
    BareSdlScene(SDL_Renderer* renderer, const SdlFonts& fonts, const DrawList& frame);
    ~BareSdlScene();
    BareSdlScene(const BareSdlScene&) = delete;
    BareSdlScene& operator=(const BareSdlScene&) = delete;

    void DrawFrame();
    [[nodiscard]] size_t draws() const { return items_.size(); }
    [[nodiscard]] size_t textures() const { return textures_.size(); }

private:
    struct Item {
        enum Kind : std::uint8_t { Copy, Fill, Geometry, Clip, NoClip } kind;
        SDL_Texture* texture = nullptr;
        bool hasSource = false;
        int sx = 0, sy = 0, sw = 0, sh = 0;  // source rect, pixels
        float x = 0, y = 0, w = 0, h = 0;    // destination (or clip) rect, y-down
        std::uint8_t r = 255, g = 255, b = 255, a = 255;
        int flip = 0;
        float quad[16] = {};  // Geometry: four corners (x, y, u, v), y-down
    };
    class Builder;
    SDL_Renderer* renderer_;
    std::vector<Item> items_;
    std::vector<SDL_Texture*> textures_;
    std::uint8_t clear_[4] = {0, 0, 0, 255};
};

}  // namespace engine
