// The board the UI benchmarks draw: nine layers of tiles (700 in all), one grid layout per layer,
// every tile an Image with a button, as the gameplay board is built.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/picture/Picture.h"

namespace engine {
class Scene;
class Camera;
class Node;
}  // namespace engine

namespace bench {

inline constexpr int kBoardTiles = 700;

// A 128 x 128 tile picture with transparent rounded corners and a shaded face.
[[nodiscard]] std::shared_ptr<engine::Picture> MakeTilePicture();
// Builds the board under the scene's root; returns the tile nodes.
std::vector<engine::Node*> BuildBoard(engine::Scene& scene, const std::shared_ptr<engine::Picture>& tile);
// The tiles' rects in window pixels, y-down, as a bare SDL loop wants them.
[[nodiscard]] std::vector<engine::Rect> ScreenRects(const std::vector<engine::Node*>& tiles,
                                                    const engine::Camera& camera);

}  // namespace bench
