/*
 * Sets up the scene the UI benchmarks measure. One rounded tile picture becomes one sprite, shown
 * by the Image of every tile, and the tiles hang in nine layers placed by their grids. ScreenRects
 * then turns the laid-out nodes into plain window rectangles, so frames must run between
 * BuildBoard and ScreenRects.
 */
#include "bench/UiBoard.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace bench {

std::shared_ptr<engine::Picture> MakeTilePicture() {
    auto pic = std::make_shared<engine::Picture>(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // How far the pixel lies beyond the inner square: (0, 0) gives 15.5 both ways, 480.5
            // against 256, and stays clear; (0, 64) gives 15.5 and 0 and is drawn.
            float dx = std::max(0.f, std::abs(x - 63.5f) - 48), dy = std::max(0.f, std::abs(y - 63.5f) - 48);
            if (dx * dx + dy * dy > 16 * 16) continue;  // transparent corner
            auto shade = static_cast<std::uint8_t>(180 + (x + y) / 4);
            pic->SetPixel(x, y, {shade, static_cast<std::uint8_t>(shade - 40), 90, 255});
        }
    return pic;
}

std::vector<engine::Node*> BuildBoard(engine::Scene& scene, const std::shared_ptr<engine::Picture>& tile) {
    std::vector<engine::Node*> tiles;
    engine::Sprite sprite = engine::Sprite::FromPicture(tile, "tile");
    engine::Node* board = scene.root()->AddChild("Board");
    board->sizeDelta = {1000, 1000};
    int left = kBoardTiles;
    for (int layer = 0; layer < 9; ++layer) {
        engine::Node* l = board->AddChild("Layer" + std::to_string(layer));
        l->sizeDelta = {900, 900};
        l->anchoredPosition = {(layer % 2) * 50.f, (layer % 2) * -50.f};
        auto* grid = l->AddComponent<engine::GridLayoutGroup>();
        grid->constraintCount = 9;
        grid->cellSize = {100, 100};
        // Eight layers of 78 make 624, and the last takes the remaining 76.
        int count = std::min(left, layer < 8 ? 78 : left);
        left -= count;
        for (int i = 0; i < count; ++i) {
            engine::Node* t = l->AddChild("Tile");
            auto* img = t->AddComponent<engine::Image>();
            img->sprite = sprite;
            t->AddComponent<engine::Button>();
            tiles.push_back(t);
        }
    }
    return tiles;
}

std::vector<engine::Rect> ScreenRects(const std::vector<engine::Node*>& tiles, const engine::Camera& camera) {
    std::vector<engine::Rect> out;
    float h = static_cast<float>(camera.screenHeight());
    for (engine::Node* t : tiles) {
        engine::Rect r = t->WorldRect();
        // Design space is y-up, so the top left corner is (x, yMax). With h = 960, a.y = 900 and
        // b.y = 800 the rect starts at y = 60 and is 100 high.
        engine::Vec2 a = camera.DesignToScreen({r.x, r.yMax()}), b = camera.DesignToScreen({r.xMax(), r.y});
        out.push_back({a.x, h - a.y, b.x - a.x, a.y - b.y});
    }
    return out;
}

}  // namespace bench
