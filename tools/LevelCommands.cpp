// level info / level import / level count-png.
#include "tools/LevelCommands.h"

#include <array>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <nlohmann/json.hpp>

#include "content/GameInformation.h"
#include "content/LevelInfo.h"
#include "tools/InputFile.h"

namespace kestrune::tools {

namespace {

struct InfoOptions {
    std::string file;
    std::string alternate = "Both";
    bool json = false;
};

// `size` and `arrange` stay raw text until RunImport parses them, so a malformed value gets that
// function's message and kExitBadArguments.
struct ImportOptions {
    std::string picture;
    std::string size;
    int layers = 0;
    std::string arrange;
    float threshold = 0.99f;
    std::string output;
    bool json = false;
};

struct CountOptions {
    std::string folder;
    bool json = false;
};

// A layer drawn top row first, as the image shows it: '#' a tile a player can pick, '+' a tile
// under the layer above, '.' an empty cell. A narrower odd layer is indented half a cell.
void DrawLayer(std::ostream& out, const LevelInfo& level, int layer) {
    const LayerMatrix& grid = level.layerMatrixList[static_cast<size_t>(layer)];
    // A cell takes two characters, its mark and a space, so one extra space shifts the layer by
    // half a cell.
    const std::string indent = grid.columns() < LevelInfo::LAYER_MAX_SIZE ? "   " : "  ";
    for (int y = grid.rows() - 1; y >= 0; --y) {
        out << indent;
        for (int x = 0; x < grid.columns(); ++x) {
            char c = '.';
            // The grid is indexed row first, but isTileCovered takes the position as {x, y}; keep
            // the two orders apart.
            if (grid(y, x) == 1) c = level.isTileCovered({x, y}, layer) ? '+' : '#';
            out << c << (x + 1 < grid.columns() ? " " : "");
        }
        out << '\n';
    }
}

// Checks the option before loading the picture, so a bad --alternate fails without touching the
// input. The figures are all gathered before the output form is chosen, so the JSON and the text
// report the same values. Warnings about the picture's dimensions leave the exit code alone.
int RunInfo(const InfoOptions& o) {
    const std::optional<AlternateType> alternate = ParseAlternateType(o.alternate);
    if (!alternate)
        return Fail(kExitBadArguments, "--alternate must be Both, Horizontal or Vertical, not " + o.alternate);
    engine::Picture::LoadResult img = LoadPictureInput(o.file);
    if (!img.ok()) return Fail(kExitBadInput, img.error);
    const std::string file = InputName(o.file);

    LevelInfo level;
    level.levelImage = std::move(img.picture);
    level.alternateType = *alternate;
    const int w = level.levelImage.width(), h = level.levelImage.height();
    // Layers take LAYER_MAX_SIZE columns each, so only whole multiples of the width count. With N
    // for that constant, a picture 2N+3 wide warns that its last 3 columns are ignored. The narrow
    // case comes first because such a width also leaves a remainder.
    if (w < LevelInfo::LAYER_MAX_SIZE)
        Warn(fmt::format("{}: {} pixels wide, less than one layer: the level has no layers", file, w));
    else if (w % LevelInfo::LAYER_MAX_SIZE != 0)
        Warn(
            fmt::format("{}: {} pixels wide; the last {} columns are ignored", file, w, w % LevelInfo::LAYER_MAX_SIZE));
    if (h < LevelInfo::LAYER_MAX_SIZE) Warn(fmt::format("{}: only {} pixels high; the rows above are empty", file, h));

    // The metrics rebuild the grids themselves; read the grid figures after them.
    const int reveal = level.GetRevealTileCount();
    const int unHidden = level.GetNumberOfUnHiddenAction();
    std::array<int, 5> coveredBy{};
    // Slot k holds the count for exactly the argument k, 0 to 4; the text label "covered by
    // 0/1/2/3/4 tiles" relies on this order and length.
    for (int k = 0; k < 5; ++k) coveredBy[static_cast<size_t>(k)] = level.numberOfTileBeingCoveredByXTile(k);
    const float difficulty = level.CalDifficulty();
    // Both output forms index this by layer number, so it must hold at least layerCount entries.
    const std::vector<std::int32_t> perLayer = level.GetLayersTileCount(0);
    const int actualSize = level.getActualSize();

    if (o.json) {
        // ordered_json keeps insertion order, so the order of the assignments below is the order
        // of the printed keys.
        nlohmann::ordered_json j;
        j["layerCount"] = level.layerCount;
        j["tileCount"] = level.tileCount;
        // Made an array explicitly so that a level without layers prints [] rather than null.
        nlohmann::ordered_json layers = nlohmann::ordered_json::array();
        for (int l = 0; l < level.layerCount; ++l) {
            const engine::Vec2Int size = level.getLayerSize(l);
            // The braces build an object because each inner pair starts with a string, while the
            // two numbers become an array: a 9x9 layer with 20 tiles gives
            // {"size":[9,9],"tiles":20}.
            layers.push_back({{"size", {size.x, size.y}}, {"tiles", perLayer[static_cast<size_t>(l)]}});
        }
        j["layers"] = std::move(layers);
        j["actualSize"] = actualSize;
        j["revealTileCount"] = reveal;
        j["unHiddenActions"] = unHidden;
        j["coveredBy"] = coveredBy;
        j["difficulty"] = difficulty;
        std::cout << JsonLine(j);
        return kExitOk;
    }

    std::ostringstream out;
    out << fmt::format("{}: {} layers, {} tiles, alternate type {}\n", file, level.layerCount, level.tileCount,
                       AlternateTypeName(level.alternateType));
    for (int l = 0; l < level.layerCount; ++l) {
        const engine::Vec2Int size = level.getLayerSize(l);
        out << fmt::format("layer {} ({}x{}, {} tiles)\n", l, size.x, size.y, perLayer[static_cast<size_t>(l)]);
        DrawLayer(out, level, l);
    }
    if (level.layerCount > 0) out << "(# tile that can be picked, + covered tile, . empty)\n";
    out << fmt::format("actual size: {}\n", actualSize);
    out << fmt::format("reveal tiles: {}\n", reveal);
    out << fmt::format("unhidden actions: {}\n", unHidden);
    out << fmt::format("covered by 0/1/2/3/4 tiles: {}\n", fmt::join(coveredBy, " "));
    out << fmt::format("difficulty: {}\n", difficulty);
    std::cout << out.str();
    return kExitOk;
}

// Validates every argument before reading the picture, then imports, saves and reports, stopping
// at the first failure. Argument errors return kExitBadArguments; a failure to load, convert or
// save returns kExitBadInput.
int RunImport(const ImportOptions& o) {
    std::smatch m;
    // Six digits at most keep std::stoi below from overflowing an int. " 9 X 12 " matches; "-3x4"
    // and "1234567x9" do not.
    static const std::regex kSize(R"(^\s*(\d{1,6})\s*[xX]\s*(\d{1,6})\s*$)");
    if (!std::regex_match(o.size, m, kSize))
        return Fail(kExitBadArguments, "--size must be WxH in cells, for example 9x9, not \"" + o.size + "\"");
    ImportLevelImageInfo info;
    info.size = {std::stoi(m[1]), std::stoi(m[2])};
    info.layerCount = o.layers;
    const std::optional<LayerArrangeType> arrange = ParseLayerArrangeType(o.arrange);
    if (!arrange)
        return Fail(kExitBadArguments, "--arrange must be Decreasing, SameSizeUp or SameSizeDown, not " + o.arrange);
    info.layerArrangeType = *arrange;
    // The pattern lets zero through, so "0x5" is turned away here along with footprints over the
    // limit.
    if (info.size.x < 1 || info.size.y < 1 || info.size.x > GameInformation::kMaxImportFootprint ||
        info.size.y > GameInformation::kMaxImportFootprint)
        return Fail(kExitBadArguments,
                    fmt::format("--size must lie between 1x1 and {}x{}", GameInformation::kMaxImportFootprint,
                                GameInformation::kMaxImportFootprint));
    if (o.layers < 1 || o.layers > GameInformation::kMaxImportLayers)
        return Fail(kExitBadArguments,
                    fmt::format("--layers must lie between 1 and {}", GameInformation::kMaxImportLayers));
    // Each layer up loses one cell both ways, so the shorter side bounds the count. A 9x5
    // footprint allows 5 layers, the top one 5x1; a sixth would have no height left.
    if (*arrange == LayerArrangeType::Decreasing && o.layers > std::min(info.size.x, info.size.y))
        return Fail(kExitBadArguments,
                    fmt::format("{} Decreasing layers need a footprint of at least {}x{} (one cell less "
                                "per layer), not {}",
                                o.layers, o.layers, o.layers, o.size));
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(o.threshold >= 0.f && o.threshold <= 1.f))
        return Fail(kExitBadArguments, "--threshold must lie between 0 and 1");

    engine::Picture::LoadResult img = LoadPictureInput(o.picture);
    if (!img.ok()) return Fail(kExitBadInput, img.error);
    info.img = std::move(img.picture);
    GameInformation::ImportResult r = GameInformation::ImportImageIntoLevelImage(info, o.threshold);
    // The input's name is added here, whereas the error from LoadPictureInput already carries it.
    if (!r.ok()) return Fail(kExitBadInput, InputName(o.picture) + ": " + r.error);
    std::string error;
    if (!LevelInfo::SaveLevelImagePng(r.picture, o.output, &error)) return Fail(kExitBadInput, error);

    // Counted on the same picture that was just saved, so the figure describes the output and not
    // the source.
    const int tiles = GameInformation::GetTileCountFromImage(r.picture);
    if (o.json) {
        nlohmann::ordered_json j;
        j["output"] = o.output;
        j["layerCount"] = o.layers;
        j["tileCount"] = tiles;
        std::cout << JsonLine(j);
    } else {
        // The remainder only changes the wording: 20 tiles leave 2 and get the note, 21 do not.
        // The exit code stays kExitOk, and the JSON form carries no such note.
        std::cout << fmt::format("{}: {} layers, {} tiles{}\n", o.output, o.layers, tiles,
                                 tiles % 3 == 0 ? "" : " (not a multiple of 3: adjust before playing)");
    }
    return kExitOk;
}

// Success is judged by `error` staying empty, not by the count, so PNGCount must write to it only
// on failure.
int RunCount(const CountOptions& o) {
    std::string error;
    const int n = GameInformation::PNGCount(o.folder, &error);
    if (!error.empty()) return Fail(kExitBadInput, error);
    if (o.json) std::cout << nlohmann::ordered_json{{"pngCount", n}}.dump() << '\n';
    else std::cout << n << '\n';
    return kExitOk;
}

}  // namespace

// Builds the `level` command tree; nothing runs until the app parses its arguments. The callbacks
// hold `context` by reference, so it must outlive that parse, and they hand their result back
// through context.exitCode because they return nothing.
void RegisterLevelCommands(CLI::App& app, ToolContext& context) {
    CLI::App* level = app.add_subcommand("level", "Level images: metrics, picture import, counts");
    // Exactly one subcommand is needed, so a bare `level` is a parse error.
    level->require_subcommand(1);

    // Shared ownership keeps the options alive after this function returns: CLI11 writes into the
    // fields during parsing, and the callback's copy of the pointer holds them until then. The
    // other two subcommands follow the same pattern.
    auto info = std::make_shared<InfoOptions>();
    CLI::App* infoCmd = level->add_subcommand("info", "Read a level image and print its layers and metrics");
    infoCmd
        ->add_option("file", info->file, "Level image (PNG of any colour type and bit depth), or - for standard input")
        ->required();
    infoCmd->add_option("--alternate", info->alternate, "Size of the odd layers: Both, Horizontal or Vertical")
        ->capture_default_str();
    infoCmd->add_flag("--json", info->json, "Print one JSON object instead of the drawing");
    infoCmd->callback([info, &context] { context.exitCode = RunInfo(*info); });

    auto import = std::make_shared<ImportOptions>();
    CLI::App* importCmd = level->add_subcommand("import", "Turn a picture into a level image");
    importCmd->add_option("picture", import->picture, "Source picture (PNG), or - for standard input")->required();
    importCmd->add_option("--size", import->size, "Footprint of the bottom layer in cells, WxH")->required();
    importCmd->add_option("--layers", import->layers, "Number of layers")->required();
    importCmd->add_option("--arrange", import->arrange, "Decreasing, SameSizeUp or SameSizeDown")->required();
    // The default shown in the help is read from the field at this call, so changing the
    // initializer in ImportOptions updates both.
    importCmd->add_option("--threshold", import->threshold, "Grey above this is an empty cell")->capture_default_str();
    importCmd->add_option("-o,--output", import->output, "Level image to write (PNG)")->required();
    importCmd->add_flag("--json", import->json, "Print one JSON object");
    importCmd->callback([import, &context] { context.exitCode = RunImport(*import); });

    auto count = std::make_shared<CountOptions>();
    CLI::App* countCmd = level->add_subcommand("count-png", "Count the .png files directly in a folder");
    countCmd->add_option("folder", count->folder, "Folder whose .png files are counted (its subfolders are not)")
        ->required();
    countCmd->add_flag("--json", count->json, "Print one JSON object");
    countCmd->callback([count, &context] { context.exitCode = RunCount(*count); });
}

}  // namespace kestrune::tools
