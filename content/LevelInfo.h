// A level: its image, its design values and the layer grids built from the image, with the
// cover relation between layers and the metrics the designers judge a level by.
//
// Image format: every band of 9 pixel columns is one layer (layer 0 = leftmost band = bottom
// layer); pixel rows 0..8 counted from the bottom are read; a pixel whose grey value
// 0.299 R + 0.587 G + 0.114 B is 0.5 or less is a tile, a lighter one an empty cell.
//
// On disk a level is its PNG plus a JSON record (LevelInfo{N}.asset) naming the PNG;
// LoadFromAsset reads both and builds the grids in one call (docs/ASSETS.md).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/AlternateType.h"
#include "content/LayerMatrix.h"
#include "engine/core/Math.h"
#include "engine/picture/Picture.h"

namespace kestrune {

class LevelInfo {
public:
    struct LoadResult;

    // ---- fields, in the order designers know them ----
    std::int32_t index = 0;
    static constexpr std::int32_t LAYER_MAX_SIZE = 9;
    engine::Picture levelImage;
    std::int32_t layerCount = 0;               // built by MakeMatrixs
    std::vector<LayerMatrix> layerMatrixList;  // built by MakeMatrixs; position = layer number
    std::int32_t tileCount = 0;                // built by MakeMatrixs
    bool displayIn3D = false;
    AlternateType alternateType = AlternateType::Both;
    std::int32_t unknownTileCount = 0;
    std::int32_t usedTileTypeCount = 0;
    std::int32_t minNumberOfTileComboStayOn2Layer = 0;
    std::int32_t minNumberOfTileComboStayOn3Layer = 0;

    // ---- where the level came from ----
    std::string levelImagePath;  // the image the record names, relative to the content root
    std::string assetPath;       // the record file itself, as it was asked for
    // Set when the record or its image could not be read: the level then stands in its list as
    // an empty level (no layers), so list positions and saved progress keep their meaning.
    std::string loadError;

    // ---- layer grids ----
    // Rebuilds layerCount, layerMatrixList and tileCount from levelImage.
    void MakeMatrixs();
    [[nodiscard]] static engine::Vec2Int GetLayerSizeBaseOnAlternateType(AlternateType alternateType, bool isEven);
    [[nodiscard]] engine::Vec2Int getLayerSize(int layer) const;
    [[nodiscard]] static bool posInside(engine::Vec2Int size, engine::Vec2Int pos) {
        return pos.x >= 0 && pos.x < size.x && pos.y >= 0 && pos.y < size.y;
    }
    // Tiles per layer, layer 0 first, padded with zeros up to maxLayer entries (never cut).
    [[nodiscard]] std::vector<std::int32_t> GetLayersTileCount(int maxLayer) const;
    // Side of the smallest centred square window holding every tile: 9, 7, 5, 3, 1, or 0.
    [[nodiscard]] std::int32_t getActualSize() const;
    [[nodiscard]] bool borderAllEmpty(int border) const;
    // The grids drawn back as a level image: 9 x layerCount by 9 pixels, black tiles on white
    // (cells an odd layer does not have stay white).
    [[nodiscard]] engine::Picture MakeLevelImageFromMatrixs() const;
    // The one pixel rule of the format: grey value 0.5 or less is a tile (alpha is not read).
    [[nodiscard]] static bool IsTilePixel(const engine::Rgba8& pixel);

    // ---- cover relation (reads the current grids) ----
    [[nodiscard]] std::vector<engine::Vec2Int> getOverlapTileFromAnotherLayer(engine::Vec2Int tilePos, int srcLayer,
                                                                              int otherLayer) const;
    [[nodiscard]] bool isTileCovered(engine::Vec2Int tilePos, int layer) const;
    [[nodiscard]] std::int32_t coverTileCount(engine::Vec2Int tilePos, int layer) const;
    // False for layer 0 (nothing lies below it).
    [[nodiscard]] bool isTileCoveringOtherTiles(engine::Vec2Int tilePos, int layer) const;

    // ---- metrics (each rebuilds the grids first) ----
    [[nodiscard]] std::int32_t GetRevealTileCount();
    [[nodiscard]] std::int32_t GetNumberOfUnHiddenAction();
    [[nodiscard]] std::int32_t numberOfTileBeingCoveredByXTile(int x);
    [[nodiscard]] float CalDifficulty();

    // ---- content checks ----
    // The deal limits the board relies on (tile count a multiple of 3, at least one type,
    // planting attempts within the triples, question marks within the tiles), as readable
    // problems; empty when the level can be dealt. Reads the current grids.
    [[nodiscard]] std::vector<std::string> DealLimitProblems() const;

    // ---- files ----
    // Reads the record `assetFile` (absolute, or relative to `contentRoot`) and the image it
    // names (relative to `contentRoot`), then builds the grids. On failure `level` is null and
    // `error` names the file and what is wrong.
    [[nodiscard]] static LoadResult LoadFromAsset(const std::filesystem::path& contentRoot,
                                                  const std::string& assetFile);
    // The same from the record's text (for tests and tools that hold it already).
    [[nodiscard]] static LoadResult ParseAsset(std::string_view jsonText, const std::string& fileName,
                                               const std::filesystem::path& contentRoot);
    // The record as JSON text (the designer fields and the image path).
    [[nodiscard]] std::string ToAssetJson() const;
    // Writes the record atomically (temporary file + rename). Returns false with `error` set.
    bool SaveAsset(const std::filesystem::path& file, std::string* error = nullptr) const;
    // Writes a level image as an 8-bit RGB PNG (no alpha), atomically.
    static bool SaveLevelImagePng(const engine::Picture& image, const std::filesystem::path& file,
                                  std::string* error = nullptr);
    // A level standing in for one that could not be loaded (see loadError).
    [[nodiscard]] static std::shared_ptr<LevelInfo> MakeUnreadable(const std::string& assetFile,
                                                                   const std::string& error);
};

struct LevelInfo::LoadResult {
    std::shared_ptr<LevelInfo> level;
    std::string error;                  // empty on success
    std::vector<std::string> warnings;  // readable but odd (short image, unusual width)
    [[nodiscard]] bool ok() const { return error.empty() && level != nullptr; }
};

}  // namespace kestrune
