// Builds the board of the level being played: one layer container per layer (top layer first in
// `layers`), one TileController per grid cell, and shows one dealt board on them (types,
// question marks, cover). The deal itself is the rules model's (DealBoard); the game controller
// calls SpawnTile, deals, then ShowDeal; nothing here runs during play.
//
// All layer containers share one centre, cell size and spacing, so an 8-column (or 8-row) odd
// layer sits half a cell in from the sides of a 9-column layer and each odd cell lies over the
// meeting point of the even cells it overlaps. Board rows count from the top of the layer; the
// image's rows count from the bottom, so board row y shows grid row h - 1 - y.
#pragma once

#include <memory>
#include <vector>

#include "content/ChapterInfo.h"
#include "content/LevelInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "gameplay/model/Board.h"
#include "gameplay/model/TileDeal.h"

namespace kestrune {

class TileController;

class MapSpawner : public engine::Component {
public:
    // ---- fields, in the order the scene knows them ----
    std::shared_ptr<LevelInfo> levelInfo;                         // set by the game controller before SpawnTile
    engine::NodeTemplate tileTemplate;                            // builds a node with a TileController
    std::vector<engine::Handle<engine::Node>> layers;             // top layer first
    std::vector<engine::Handle<TileController>> tileControllers;  // every cell, empty ones too
    // Per layer, top layer first, the tiles whose cell holds a tile; the deal removes the tiles
    // of planted triples.
    std::vector<std::vector<engine::Handle<TileController>>> tileControllerRevealedInLayers;
    engine::Handle<engine::Node> allLayersContainer;
    engine::NodeTemplate layerContainerTemplate;  // a node with a GridLayoutGroup

    void SpawnTile();
    // The board's tiles (the non-empty cells, in board order) show `board`; the tiles `deal`
    // planted leave the layer lists.
    void ShowDeal(const DealtBoard& board, const TileDeal& deal, const ChapterInfo* chapter);
    // Destroys every layer container, last first, and empties `layers` and `tileControllers`.
    void Reset();
};

}  // namespace kestrune
