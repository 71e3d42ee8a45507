// MapSpawner: board building and the deal applied to the tiles.
#include "gameplay/MapSpawner.h"

#include <unordered_map>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/GridLayoutGroup.h"
#include "gameplay/RemoteConfig.h"
#include "gameplay/TileController.h"

namespace kestrune {
namespace {

// Gives null when there is no catalogue, no chapter, or the chapter number is out of range; the
// deal then works with zero types. The pointer leads into the catalogue's own vector, so it must
// not be kept while chapters are added or removed.
const ChapterInfo* PlayingChapter() {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue || catalogue->chapterInfos.empty()) return nullptr;
    const std::int32_t chapter = DataManager::Instance().chapterPlaying;
    if (chapter < 0 || chapter >= static_cast<std::int32_t>(catalogue->chapterInfos.size())) return nullptr;
    return &catalogue->chapterInfos[static_cast<size_t>(chapter)];
}

// Used in messages: a level without an asset path and with index 7 is called "#7".
std::string LevelName(const LevelInfo& level) {
    if (!level.assetPath.empty()) return level.assetPath;
    return "#" + std::to_string(level.index);
}

}  // namespace

// Fills tileControllers, which AssignType and AssignUnknownTiles read, so it has to run before
// them. A missing level or a bad tile count leaves that list empty.
void MapSpawner::SpawnTile() {
    tileControllers.clear();
    if (!levelInfo) {
        engine::Log::Error("MapSpawner: no level to build");
        return;
    }
    LevelInfo& level = *levelInfo;
    // Has to come before the loop below, which reads the layer matrices.
    level.MakeMatrixs();
    // Tiles leave the game in threes, so a count such as 100 would leave one that can never be
    // matched.
    if (level.tileCount % 3 != 0) {
        engine::Log::Error("Tile count is not divisible by 3");
        return;
    }
    engine::Engine& eng = engine();
    engine::Node* parent = allLayersContainer ? allLayersContainer.get() : node();
    const float offset3D =
        level.displayIn3D && GameInformation::Instance() ? GameInformation::Instance()->_3DTranslateOffset : 0.f;
    // The 81 per layer only sets capacity; larger layers still fit.
    tileControllers.reserve(static_cast<size_t>(level.layerCount) * 81);
    // Runs from the top layer down, so list positions are the reverse of layer numbers: with 3
    // layers, entry 0 of `layers` is layer 2. The deal receives its layer lists in this order too.
    for (int i = level.layerCount - 1; i >= 0; --i) {
        engine::Node* container = eng.Instantiate(layerContainerTemplate, parent);
        // Each layer shifts further up and to the left: with an offset of 5, layer 2 moves by
        // (-10, 10) and layer 0 stays put.
        if (level.displayIn3D) container->anchoredPosition += engine::Vec2{-1, 1} * (static_cast<float>(i) * offset3D);
        const engine::Vec2Int size = level.getLayerSize(i);
        if (auto* grid = container->GetComponent<engine::GridLayoutGroup>()) {
            grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
            grid->constraintCount = size.x;
        }
        layers.emplace_back(container);
        auto& revealed = tileControllerRevealedInLayers.emplace_back();
        const LayerMatrix& grid = level.layerMatrixList[static_cast<size_t>(i)];
        const int h = grid.rows(), w = grid.columns();
        engine::Engine::BuildScope scope(eng);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                engine::Node* tileNode = eng.Instantiate(tileTemplate, container);
                auto* tile = tileNode->GetComponent<TileController>();
                if (!tile) {
                    engine::Log::Error("MapSpawner: the tile template has no TileController");
                    return;
                }
                tile->layer = i;
                tile->pos = {x, y};
                // The matrix is read from its last row upwards: in a layer of 9 rows, y = 0 takes
                // row 8. pos.y therefore runs opposite to the matrix row.
                if (grid(h - 1 - y, x) == 1) {
                    tile->state = TileState::Revealed;
                    revealed.emplace_back(tile);
                } else {
                    // An empty cell keeps its node, because the grid layout places children in
                    // order and a missing one would shift all cells after it.
                    tile->state = TileState::Empty;
                }
                // Called once layer, position and state are set, so the tile shows its final
                // values.
                tile->Refresh();
                tileControllers.emplace_back(tile);
            }
    }
    // Layer 0 draws first, the top layer last.
    const int count = static_cast<int>(layers.size());
    // With 3 layers, the first container made (layer 2) gets sibling index 2 and the last one
    // (layer 0) gets 0.
    for (int j = 0; j < count; ++j)
        if (engine::Node* c = layers[static_cast<size_t>(j)].get()) c->SetSiblingIndex(count - 1 - j);
}

// Copies the board into the plain data of a TileDeal, lets it deal, and writes the types back to
// the tiles. One index ties it together: entry i of `candidates`, of deal_.candidates and of
// deal_.types is the same tile, so these must be filled in step.
void MapSpawner::AssignType() {
    deal_ = TileDeal{};
    std::vector<TileController*> candidates;
    std::unordered_map<const TileController*, int> indexOf;
    candidates.reserve(tileControllers.size());
    for (const auto& h : tileControllers)
        if (TileController* t = h.get(); t && t->state != TileState::Empty) {
            // The size before the push is the index the tile is about to get.
            indexOf.emplace(t, static_cast<int>(candidates.size()));
            candidates.push_back(t);
            deal_.candidates.push_back({t->layer, t->state == TileState::Covered});
        }
    const ChapterInfo* chapter = PlayingChapter();
    const DataManager& data = DataManager::Instance();
    deal_.levelName = levelInfo ? LevelName(*levelInfo) : "?";
    deal_.tileCount = levelInfo ? levelInfo->tileCount : 0;
    deal_.typeCount = chapter ? static_cast<std::int32_t>(chapter->tileTypeInfos.size()) : 0;
    deal_.usedTileTypeCount = levelInfo ? levelInfo->usedTileTypeCount : 0;
    deal_.multiplier = RemoteConfig::GetIntValue(RemoteConfig::kUsedTileTypeCountMultiplier);
    deal_.addition = RemoteConfig::GetIntValue(RemoteConfig::kUsedTileTypeCountAddition);
    deal_.minNumberOfTileComboStayOn3Layer = levelInfo ? levelInfo->minNumberOfTileComboStayOn3Layer : 0;
    deal_.minNumberOfTileComboStayOn2Layer = levelInfo ? levelInfo->minNumberOfTileComboStayOn2Layer : 0;
    // Map 2 is dealt by its own rule whenever it is played (its lesson may have been given
    // before a replay), map 1 never is.
    deal_.secondTutorialMap = !data.finishTutorialMap2 && data.showedTutorial1;
    for (const auto& list : tileControllerRevealedInLayers) {
        auto& indices = deal_.byLayer.emplace_back();
        indices.reserve(list.size());
        for (const auto& h : list) {
            auto it = indexOf.find(h.get());
            // A tile that is gone or empty is entered as -1 instead of being left out, so
            // positions in byLayer still match those in the layer list.
            indices.push_back(it == indexOf.end() ? -1 : it->second);
        }
    }
    if (candidates.empty()) return;
    deal_.Deal();
    for (size_t i = 0; i < candidates.size(); ++i) {
        const std::int32_t type = deal_.types[i];
        // A negative type leaves the tile as it is. Without a chapter no tile gets a type.
        if (type >= 0 && chapter) candidates[i]->SetTileType(&chapter->tileTypeInfos[static_cast<size_t>(type)]);
    }
    // The planted tiles have left the layer lists.
    for (auto& list : tileControllerRevealedInLayers)
        std::erase_if(list, [&](const engine::Handle<TileController>& h) {
            auto it = indexOf.find(h.get());
            // Handles that are not among the candidates, dead ones included, stay in the list;
            // only tiles marked as planted are taken out.
            return it != indexOf.end() && deal_.planted[static_cast<size_t>(it->second)];
        });
}

void MapSpawner::AssignUnknownTiles() {
    if (!levelInfo || levelInfo->unknownTileCount <= 0) return;
    std::vector<TileController*> candidates;
    for (const auto& h : tileControllers)
        if (TileController* t = h.get(); t && t->state != TileState::Empty) candidates.push_back(t);
    for (std::int32_t i = 0; i < levelInfo->unknownTileCount; ++i) {
        if (candidates.empty()) {
            engine::Log::Error("Level {}: {} question-mark tiles asked for but only {} tiles; the rest are left out",
                               LevelName(*levelInfo), levelInfo->unknownTileCount, i);
            return;
        }
        // Drawing without replacement: a chosen tile leaves the candidates, so no tile is marked
        // twice. With 5 asked for and 3 tiles, all three are marked and the fourth round logs the
        // error and stops.
        const int r = engine::Random::Range(0, static_cast<int>(candidates.size()));
        candidates[static_cast<size_t>(r)]->SetUnknown(true);
        candidates.erase(candidates.begin() + r);
    }
}

void MapSpawner::Reset() {
    // Destroying a layer's container takes its tiles along, as they are its children, so the tile
    // handles only need to be cleared afterwards.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (engine::Node* n = it->get()) engine().Destroy(n);
    layers.clear();
    tileControllers.clear();
}

}  // namespace kestrune
