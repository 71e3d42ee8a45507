// Level editor benchmarks: the recount a paint stroke costs on a nine-layer level (counts, the
// view of uncovered tiles, difficulty), and the order tool opening 300 level pictures.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include <fmt/format.h>

#include "content/LevelInfo.h"
#include "engine/testing/Harness.h"
#include "tools/editor/ArrangeLevelSceneController.h"
#include "tools/editor/EditorLevel.h"
#include "tools/editor/EditorScenes.h"

namespace {

namespace fs = std::filesystem;
using kestrune::editor::EditorLevel;

// Nine layers, about two thirds of the cells painted.
EditorLevel NineLayers() {
    EditorLevel level;
    for (int i = 0; i < 9; ++i) level.SpawnNewLayer();
    std::mt19937 rng(7);
    for (auto& g : level.layers)
        for (int y = 0; y < g.rows(); ++y)
            for (int x = 0; x < g.columns(); ++x) g.SetCell({x, y}, rng() % 3 != 0);
    return level;
}

// One stroke of nine cells across the top layer, recounting after every cell as the editor does
// in each frame that changed something.
void BM_StrokeRecountNineLayers(benchmark::State& state) {
    EditorLevel level = NineLayers();
    bool paint = true;
    for (auto _ : state) {
        int sum = 0;
        for (int x = 0; x < 9; ++x) {
            level.layers[8].SetIncluded({x, 4}, paint, kestrune::editor::SymmetryType::Four);
            const auto m = level.Metrics();
            sum += level.TileCount() + m.revealCount + static_cast<int>(m.difficulty);
        }
        paint = !paint;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StrokeRecountNineLayers)->Unit(benchmark::kMicrosecond);

// One recount (what a frame of painting costs).
void BM_OneRecountNineLayers(benchmark::State& state) {
    EditorLevel level = NineLayers();
    for (auto _ : state) {
        const auto m = level.Metrics();
        benchmark::DoNotOptimize(m.revealCount + level.TileCount());
    }
}
BENCHMARK(BM_OneRecountNineLayers)->Unit(benchmark::kMicrosecond);

// 300 numbered levels of nine layers on disk.
struct LevelFolder {
    fs::path root = fs::temp_directory_path() / fmt::format("kestrune-bench-levels-{}", ::getpid());
    LevelFolder() {
        fs::create_directories(root / "Images");
        fs::create_directories(root / "Infos");
        EditorLevel level = NineLayers();
        for (int k = 1; k <= 300; ++k) {
            level.layers[static_cast<size_t>(k % 9)].SetCell({k % 8, k % 7}, k % 2 == 0);
            kestrune::LevelInfo info = level.ToLevelInfo();
            info.index = k;
            info.usedTileTypeCount = 5;
            info.levelImagePath = fmt::format("Assets/_Kestrune/Levels/Images/Level{}Shape.png", k);
            (void)kestrune::LevelInfo::SaveLevelImagePng(info.levelImage,
                                                         root / fmt::format("Images/Level{}Shape.png", k));
            (void)info.SaveAsset(root / fmt::format("Infos/LevelInfo{}.asset", k));
        }
    }
    ~LevelFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// The scene opens and fills its 300 slots (scan, PNG decode, record, top view, counts, slot and
// picture objects) and lays them out once.
void BM_OrderToolOpens300Levels(benchmark::State& state) {
    static LevelFolder folder;
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::test::Harness h;
    kestrune::editor::RegisterEditorScenes(h.engine());
    size_t slots = 0;
    for (auto _ : state) {
        h.engine().LoadScene("ArrangeLevels");
        auto* arrange =
            h.engine().activeScene()->root()->GetComponentInChildren<kestrune::editor::ArrangeLevelSceneController>();
        arrange->levelsFolder = folder.root;
        h.Step(1);
        h.ui().RunLayout();
        slots = arrange->levelSlots.size();
    }
    state.counters["slots"] = static_cast<double>(slots);
}
BENCHMARK(BM_OrderToolOpens300Levels)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
