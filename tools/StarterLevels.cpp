// The starter levels as shapes per layer (centred rectangles and diamonds, the way designers
// sketch them), turned into grids, images and records.
#include "tools/StarterLevels.h"

#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "content/GameInformation.h"

namespace kestrune::tools {

namespace {

using Cells = std::function<bool(int x, int y, int columns, int rows)>;

// Both corners are included, so Rect(1, 1, 7, 7) covers 7 x 7 = 49 cells. Build asks only about
// cells inside a layer, so a rectangle reaching further is simply clipped.
Cells Rect(int x0, int y0, int x1, int y1) {
    return [=](int x, int y, int, int) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// |dx| + |dy| <= r around the layer's centre (a half cell off on an 8-cell side).
Cells Diamond(float r) {
    return [=](int x, int y, int columns, int rows) {
        // Nine columns put the centre on cell 4, eight put it at 3.5 between two cells. Diamond(4)
        // therefore covers 41 cells of a 9 x 9 layer, and Diamond(3) covers 24 of an 8 x 8 one.
        const float dx = std::fabs(static_cast<float>(x) - static_cast<float>(columns - 1) / 2);
        const float dy = std::fabs(static_cast<float>(y) - static_cast<float>(rows - 1) / 2);
        return dx + dy <= r;
    };
}

Cells Only(std::vector<engine::Vec2Int> cells) {
    return [=](int x, int y, int, int) {
        for (auto c : cells)
            if (c.x == x && c.y == y) return true;
        return false;
    };
}

Cells Minus(Cells a, Cells b) {
    // Cuts a hole: Level1 is a 5 x 5 square without its middle, 24 cells.
    return [=](int x, int y, int c, int r) { return a(x, y, c, r) && !b(x, y, c, r); };
}

// One row of the table below. The rows are filled by position, so a field added or moved here
// shifts the values of each row.
struct Spec {
    std::string name;  // "Level3", "TutorialMap1"
    int index;
    AlternateType alternate;
    bool displayIn3D;
    int usedTileTypes, combo2, combo3, unknown;
    std::vector<Cells> layers;
};

// Layers are listed from index 0 up. Both tutorials carry index 0, so their names, not their
// indices, keep them apart.
std::vector<Spec> Specs() {
    using A = AlternateType;
    return {
        {"Level1", 1, A::Both, false, 3, 0, 0, 0, {Minus(Rect(2, 2, 6, 6), Only({{4, 4}}))}},
        {"Level2", 2, A::Both, false, 4, 2, 0, 0, {Diamond(4), Rect(2, 2, 5, 5)}},
        {"Level3", 3, A::Horizontal, false, 4, 3, 0, 0, {Rect(1, 1, 7, 7), Rect(2, 2, 5, 6)}},
        {"Level4", 4, A::Both, false, 5, 2, 2, 0, {Rect(1, 1, 7, 7), Rect(2, 2, 5, 5), Rect(2, 2, 6, 6)}},
        {"Level5", 5, A::Vertical, false, 5, 3, 2, 3, {Rect(1, 1, 7, 7), Rect(2, 2, 6, 5), Rect(3, 3, 5, 5)}},
        {"Level6", 6, A::Both, false, 6, 3, 3, 0, {Rect(1, 1, 7, 7), Diamond(3), Diamond(3), Rect(3, 3, 4, 4)}},
        {"Level7", 7, A::Both, true, 6, 5, 0, 6, {Rect(0, 0, 8, 8), Rect(1, 1, 6, 6)}},
        {"Level8",
         8,
         A::Horizontal,
         false,
         7,
         4,
         4,
         0,
         {Rect(1, 1, 7, 7), Rect(1, 1, 6, 7), Rect(2, 2, 6, 6), Rect(3, 2, 4, 6)}},
        {"Level9", 9, A::Vertical, true, 7, 4, 4, 5, {Diamond(4), Rect(1, 1, 7, 6), Diamond(3)}},
        {"Level10",
         10,
         A::Both,
         false,
         8,
         6,
         6,
         9,
         {Rect(0, 0, 8, 8), Rect(0, 0, 7, 7), Rect(1, 1, 7, 7), Rect(1, 1, 6, 6), Rect(2, 2, 6, 6)}},
        {"TutorialMap1", 0, A::Both, false, 3, 0, 0, 0, {Rect(3, 3, 5, 5)}},
        {"TutorialMap2", 0, A::Both, false, 3, 0, 0, 0, {Rect(3, 3, 5, 5), Rect(3, 3, 4, 4), Only({{3, 4}, {5, 4}})}},
    };
}

}  // namespace

// Builds new levels on each call: settings first, then one grid per layer, then the image and
// matrices derived from those grids, and last the file paths. Nothing is written to disk here.
std::vector<StarterLevels::Entry> StarterLevels::Build() {
    std::vector<Entry> out;
    for (const Spec& s : Specs()) {
        auto level = std::make_shared<LevelInfo>();
        level->index = s.index;
        level->alternateType = s.alternate;
        level->displayIn3D = s.displayIn3D;
        level->usedTileTypeCount = s.usedTileTypes;
        level->minNumberOfTileComboStayOn2Layer = s.combo2;
        level->minNumberOfTileComboStayOn3Layer = s.combo3;
        level->unknownTileCount = s.unknown;
        for (int l = 0; l < static_cast<int>(s.layers.size()); ++l) {
            const engine::Vec2Int size = level->getLayerSize(l);
            // Grids take the row first, so the size goes in as y, x and cells are set as (y, x),
            // whereas the shape predicates take x first.
            LayerMatrix grid(size.y, size.x);
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    if (s.layers[static_cast<size_t>(l)](x, y, size.x, size.y)) grid(y, x) = 1;
            level->layerMatrixList.push_back(std::move(grid));
        }
        // Needs the finished grid list, so it has to come after the loop over the layers.
        level->levelImage = level->MakeLevelImageFromMatrixs();
        level->MakeMatrixs();
        Entry e;
        // A prefix test: rfind with position 0 can match only at the start of the name.
        const bool tutorial = s.name.rfind("Tutorial", 0) == 0;
        if (tutorial) {
            e.imageFile = "Assets/_Kestrune/Levels/Tutorial/" + s.name + "Shape.png";
            e.assetFile = "Assets/_Kestrune/Levels/Tutorial/" + s.name + ".asset";
        } else {
            // The format strings are not checked at compile time, so a bad placeholder shows up
            // only when this runs. The index alone fills them, so it must be unique among numbered
            // levels.
            e.imageFile = fmt::format(fmt::runtime(GameInformation::levelImagePathFormat), s.index);
            e.assetFile = fmt::format(fmt::runtime(GameInformation::levelInfoPathFormat), s.index);
        }
        // Has to happen before the level is moved into the entry, which leaves this pointer empty.
        // The path stays relative; WriteAll adds the root.
        level->levelImagePath = e.imageFile;
        e.level = std::move(level);
        out.push_back(std::move(e));
    }
    return out;
}

// Saves each level and loads it back at once, stopping at the first failure. Files written up to
// then stay on disk, including those of the level that failed.
bool StarterLevels::WriteAll(const std::filesystem::path& root, std::vector<std::string>& written, std::string& error,
                             bool numbered) {
    for (const Entry& e : Build()) {
        // Tutorials are recognised by the folder that Build puts in the path, so renaming that
        // folder there means changing this test too.
        if (!numbered && e.assetFile.find("/Tutorial/") == std::string::npos) continue;
        if (!LevelInfo::SaveLevelImagePng(e.level->levelImage, root / e.imageFile, &error)) return false;
        if (!e.level->SaveAsset(root / e.assetFile, &error)) return false;
        // Both files must be saved by now, because the level is loaded from disk and not from
        // memory.
        LevelInfo::LoadResult back = LevelInfo::LoadFromAsset(root, e.assetFile);
        if (!back.ok()) {
            error = back.error;
            return false;
        }
        // Even a warning stops the run, and only the first one is reported.
        if (!back.warnings.empty()) {
            error = back.warnings.front();
            return false;
        }
        // Catches a loss that loads without any error, such as a cell that comes back different.
        if (back.level->layerMatrixList != e.level->layerMatrixList) {
            error = e.imageFile + ": the written image does not read back as the same grids";
            return false;
        }
        // Each level adds two entries, a summary and the asset path, and only once all the checks
        // have passed. The counts come from the level as reloaded.
        written.push_back(
            fmt::format("{} ({} layers, {} tiles)", e.imageFile, back.level->layerCount, back.level->tileCount));
        written.push_back(e.assetFile);
    }
    return true;
}

}  // namespace kestrune::tools
