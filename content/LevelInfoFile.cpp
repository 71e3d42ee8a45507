// Level records on disk: LevelInfo{N}.asset is a JSON object with the designer fields and the
// path of the level image (docs/ASSETS.md). Loading reads both files and builds the grids.
#include <fmt/format.h>

#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

#include "content/ContentFiles.h"
#include "content/ContentRanges.h"
#include "content/JsonFields.h"
#include "content/LevelInfo.h"

namespace kestrune {

namespace fs = std::filesystem;

namespace {

// Moves levels between disk and memory. LoadFromAsset reads the record's text and hands it to
// ParseAsset, which checks the fields, loads the image they name, builds the grids and only then
// judges the result. Errors leave the level null, while oddities become warnings beside a usable
// level. Saving is split: SaveAsset writes the record and SaveLevelImagePng the picture, both
// through the same atomic writer. This helper puts relative paths under the root and leaves
// absolute ones alone.
fs::path Resolve(const fs::path& root, const std::string& file) {
    fs::path p(file);
    return p.is_absolute() ? p : root / p;
}

}  // namespace

LevelInfo::LoadResult LevelInfo::ParseAsset(std::string_view jsonText, const std::string& fileName,
                                            const fs::path& contentRoot) {
    LoadResult r;
    JsonFields f(fileName);
    const nlohmann::json j = f.Parse(jsonText);
    if (!f.ok()) {
        r.error = f.error();
        return r;
    }
    // Valid JSON can still be a list or a plain number; this gives one clear message before any
    // field is read.
    if (!j.is_object()) {
        r.error = fileName + ": a level record must be a JSON object, not " + std::string(JsonFields::TypeName(j));
        return r;
    }
    auto level = std::make_shared<LevelInfo>();
    level->assetPath = fileName;
    // From here the fields are read without a check after each one. A failed getter returns a
    // default, and the single test before the image is loaded discards the level.
    level->index = f.Int(j, "index", "", std::nullopt, ranges::kLevelNumber);
    level->displayIn3D = f.Bool(j, "displayIn3D", "");
    // The type may be written as a name or as a number. Has must come first, since indexing a
    // const JSON object needs the key to exist.
    if (f.Has(j, "alternateType") && j["alternateType"].is_string()) {
        const std::string name = j["alternateType"].get<std::string>();
        if (auto t = ParseAlternateType(name)) level->alternateType = *t;
        else f.Fail("alternateType", "must be Both, Horizontal or Vertical, not \"" + name + "\"");
    } else {
        const int v = f.Int(j, "alternateType", "");
        if (f.ok() && (v < 0 || v > 2)) f.Fail("alternateType", fmt::format("must be 0, 1 or 2, not {}", v));
        // A number outside 0 .. 2 has a recorded problem by now, so the level holding it is
        // dropped below and not returned.
        level->alternateType = static_cast<AlternateType>(v);
    }
    level->unknownTileCount = f.Int(j, "unknownTileCount", "", std::nullopt, ranges::kUnknownTiles);
    level->usedTileTypeCount = f.Int(j, "usedTileTypeCount", "", std::nullopt, ranges::kUsedTileTypes);
    level->minNumberOfTileComboStayOn2Layer =
        f.Int(j, "minNumberOfTileComboStayOn2Layer", "", std::nullopt, ranges::kPlantingAttempts);
    level->minNumberOfTileComboStayOn3Layer =
        f.Int(j, "minNumberOfTileComboStayOn3Layer", "", std::nullopt, ranges::kPlantingAttempts);
    level->levelImagePath = f.String(j, "levelImage", "");
    // A missing or mistyped field also reads as empty text; the ok() test keeps this message for a
    // path that is really empty.
    if (f.ok() && level->levelImagePath.empty()) f.Fail("levelImage", "is empty");
    // Has to stop here, before the image path is used.
    if (!f.ok()) {
        r.error = f.error();
        return r;
    }

    engine::Picture::LoadResult img = engine::Picture::LoadPng(Resolve(contentRoot, level->levelImagePath));
    if (!img.ok()) {
        r.error = fileName + ": level image \"" + level->levelImagePath + "\": " + img.error;
        return r;
    }
    level->levelImage = std::move(img.picture);
    // Needs the image in place and must precede DealLimitProblems, which reads the tile count
    // built here.
    level->MakeMatrixs();

    const int w = level->levelImage.width(), h = level->levelImage.height();
    if (w < LAYER_MAX_SIZE)
        r.warnings.push_back(fmt::format(
            "{}: the image is {} pixels wide, less than one layer: the level has no layers", level->levelImagePath, w));
    else if (w % LAYER_MAX_SIZE != 0)
        r.warnings.push_back(fmt::format("{}: the image is {} pixels wide; the last {} columns are ignored",
                                         level->levelImagePath, w, w % LAYER_MAX_SIZE));
    if (h < LAYER_MAX_SIZE)
        r.warnings.push_back(
            fmt::format("{}: the image is only {} pixels high; the rows above are empty", level->levelImagePath, h));
    // Breaking a deal limit does not stop loading; the level is returned with its problems listed
    // as warnings.
    for (const std::string& p : level->DealLimitProblems()) r.warnings.push_back(fileName + ": " + p);
    r.level = std::move(level);
    return r;
}

LevelInfo::LoadResult LevelInfo::LoadFromAsset(const fs::path& contentRoot, const std::string& assetFile) {
    std::string text, error;
    if (!ContentFiles::ReadText(Resolve(contentRoot, assetFile), text, &error)) {
        LoadResult r;
        r.error = assetFile + ": " + error;
        return r;
    }
    // Passes the name as it was asked for, not the resolved path, so messages and assetPath show
    // what the caller wrote.
    return ParseAsset(text, assetFile, contentRoot);
}

std::string LevelInfo::ToAssetJson() const {
    // The ordered type keeps the keys in the sequence they are added; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["index"] = index;
    j["levelImage"] = levelImagePath;
    j["displayIn3D"] = displayIn3D;
    const std::string_view name = AlternateTypeName(alternateType);
    // A value without a name is written as its number, so the record still shows what the level
    // held.
    if (name == "?") j["alternateType"] = static_cast<int>(alternateType);
    else j["alternateType"] = std::string(name);
    j["unknownTileCount"] = unknownTileCount;
    j["usedTileTypeCount"] = usedTileTypeCount;
    j["minNumberOfTileComboStayOn2Layer"] = minNumberOfTileComboStayOn2Layer;
    j["minNumberOfTileComboStayOn3Layer"] = minNumberOfTileComboStayOn3Layer;
    // Layer grids and tile count are left out because loading rebuilds them from the image.
    return j.dump(2) + "\n";
}

bool LevelInfo::SaveAsset(const fs::path& file, std::string* error) const {
    return ContentFiles::WriteAtomically(file, ToAssetJson(), error);
}

namespace {
// stb calls this from C: nothing may be thrown through it, so a failed append is remembered.
struct EncodeTarget {
    // Not owned; the string must outlive the encoder call.
    std::string* out;
    bool failed = false;
};
void AppendBytes(void* context, void* data, int size) {
    auto* target = static_cast<EncodeTarget*>(context);
    if (target->failed) return;
    try {
        target->out->append(static_cast<const char*>(data), static_cast<size_t>(size));
    } catch (...) {
        // Once set, later chunks are skipped, and the caller reads the flag after the encoder
        // returns.
        target->failed = true;
    }
}
}  // namespace

bool LevelInfo::SaveLevelImagePng(const engine::Picture& image, const fs::path& file, std::string* error) {
    if (image.empty()) {
        if (error) *error = file.string() + ": cannot save a level image with no pixels";
        return false;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()) * 3);
    // PNG rows go top first; the picture's row 0 is the bottom.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const engine::Rgba8 p = image.GetPixel(x, y);
            // Alpha is dropped, leaving 3 bytes per pixel to match the channel count and row
            // stride given to the encoder.
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    std::string png;
    EncodeTarget target{&png};
    // Both results matter: the encoder cannot see that an append failed, so its own success does
    // not prove that `png` is complete.
    if (!stbi_write_png_to_func(AppendBytes, &target, image.width(), image.height(), 3, rgb.data(),
                                image.width() * 3) ||
        target.failed) {
        if (error) *error = file.string() + ": PNG encoding failed";
        return false;
    }
    // The picture is fully encoded in memory before this, so an encoding failure never touches the
    // file.
    return ContentFiles::WriteAtomically(file, png, error);
}

// Everything but the path and the error keeps its default, so index is 0 and there are no layers;
// loadError is what tells it from a real level.
std::shared_ptr<LevelInfo> LevelInfo::MakeUnreadable(const std::string& assetFile, const std::string& error) {
    auto level = std::make_shared<LevelInfo>();
    level->assetPath = assetFile;
    level->loadError = error;
    return level;
}

}  // namespace kestrune
