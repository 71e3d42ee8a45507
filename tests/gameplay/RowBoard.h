// The small boards of the model-level tables: one row of tiles on one layer, nothing covered, so
// every tile can be tapped, and a combo table of one step. `Model` is a RulesModel or a
// PlaySession (both are made from a board, a configuration and a generator).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "gameplay/model/Board.h"
#include "gameplay/model/RulesModel.h"

namespace kestrune::test {

constexpr double kFrame = 1.0 / 60.0;

// Tile i of the row has types[i].
template <class Model>
Model Row(const std::vector<int>& types, int maxTile) {
    std::vector<std::pair<int, engine::Vec2Int>> cells;
    for (size_t i = 0; i < types.size(); ++i) cells.push_back({0, {static_cast<int>(i), 0}});
    DealtBoard b;
    b.layout = std::make_shared<BoardLayout>(BoardLayout::FromTiles(cells, 1, AlternateType::Horizontal));
    for (const auto& t : b.layout->tiles) b.types.push_back(types[static_cast<size_t>(t.pos.x)]);
    b.unknown.assign(b.types.size(), false);
    RulesConfig config;
    config.maxTile = maxTile;
    config.comboScores = {10};
    config.comboTimes = {1.f};
    return Model(std::move(b), std::move(config), engine::Rng(1));
}

// `seconds` of play in frames of kFrame.
template <class Model>
void Frames(Model& m, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) m.Advance(kFrame);
}

}  // namespace kestrune::test
