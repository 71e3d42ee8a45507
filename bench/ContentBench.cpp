// Level content benchmarks: the grids and every metric of a full nine-layer level (one level and
// a 300-level catalogue), and picture import of a 4096 x 4096 picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "ChildProcess.h"
#include "content/GameInformation.h"
#include "content/LevelInfo.h"

namespace {

using kestrune::AlternateType;
using kestrune::GameInformation;
using kestrune::LevelInfo;

// Every cell of nine layers holds a tile: the most work a level image can ask for.
std::shared_ptr<LevelInfo> FullNineLayerLevel(AlternateType type) {
    auto level = std::make_shared<LevelInfo>();
    level->levelImage = engine::Picture(81, 9, engine::Rgba8{0, 0, 0, 255});
    level->alternateType = type;
    return level;
}

// MakeMatrixs plus every metric, as the statistics exports and the level order tool ask them.
int AllMetrics(LevelInfo& level) {
    level.MakeMatrixs();
    int sum = level.tileCount + level.getActualSize();
    sum += level.GetRevealTileCount();
    sum += level.GetNumberOfUnHiddenAction();
    for (int k = 0; k <= 4; ++k) sum += level.numberOfTileBeingCoveredByXTile(k);
    sum += static_cast<int>(level.CalDifficulty());
    for (std::int32_t n : level.GetLayersTileCount(9)) sum += n;
    return sum;
}

void BM_NineLayerLevelAllMetrics(benchmark::State& state) {
    auto level = FullNineLayerLevel(static_cast<AlternateType>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(AllMetrics(*level));
    state.SetLabel(std::string(kestrune::AlternateTypeName(level->alternateType)));
}
BENCHMARK(BM_NineLayerLevelAllMetrics)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CatalogueOf300FullLevelsAllMetrics(benchmark::State& state) {
    std::vector<std::shared_ptr<LevelInfo>> levels;
    for (int i = 0; i < 300; ++i) levels.push_back(FullNineLayerLevel(static_cast<AlternateType>(i % 3)));
    for (auto _ : state) {
        int sum = 0;
        for (auto& l : levels) sum += AllMetrics(*l);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CatalogueOf300FullLevelsAllMetrics)->Unit(benchmark::kMillisecond);

engine::Picture Drawing4096() {
    engine::Picture p(4096, 4096, engine::Rgba8{255, 255, 255, 255});
    for (int y = 0; y < 4096; ++y)
        for (int x = 0; x < 4096; ++x) {
            const int dx = x - 2048, dy = y - 2048;
            if (dx * dx + 2 * dy * dy < 1800 * 1800) p.SetPixel(x, y, engine::Rgba8{20, 30, 40, 255});
        }
    return p;
}

// The designer's case: a large drawing shrunk to a level footprint, nine layers.
void BM_Import4096To9x9NineLayers(benchmark::State& state) {
    kestrune::ImportLevelImageInfo info;
    info.img = Drawing4096();
    info.size = {9, 9};
    info.layerCount = 9;
    info.layerArrangeType = static_cast<kestrune::LayerArrangeType>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(GameInformation::ImportImageIntoLevelImage(info, 0.99f));
    state.SetLabel(std::string(kestrune::LayerArrangeTypeName(info.layerArrangeType)));
}
BENCHMARK(BM_Import4096To9x9NineLayers)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The worst case the converter accepts: a 4096 x 4096 footprint, so the whole picture is
// resampled and thresholded.
void BM_Import4096FullFootprint(benchmark::State& state) {
    kestrune::ImportLevelImageInfo info;
    info.img = Drawing4096();
    info.size = {4096, 4096};
    info.layerCount = 1;
    info.layerArrangeType = kestrune::LayerArrangeType::SameSizeUp;
    for (auto _ : state) benchmark::DoNotOptimize(GameInformation::ImportImageIntoLevelImage(info, 0.99f));
}
BENCHMARK(BM_Import4096FullFootprint)->Unit(benchmark::kMillisecond);

// For scale: what reading such a picture costs before the import (`kestrune-tools level import`).
void BM_DecodePng4096(benchmark::State& state) {
    const std::vector<std::uint8_t> png = Drawing4096().EncodePng();
    for (auto _ : state) benchmark::DoNotOptimize(engine::Picture::DecodePng(png.data(), png.size(), "drawing"));
    state.SetLabel(std::to_string(png.size() / 1024) + " KiB");
}
BENCHMARK(BM_DecodePng4096)->Unit(benchmark::kMillisecond);

// A photo-like 4096 x 4096 picture (smooth gradients with grain, so it compresses as photos
// do), written once to a temporary file: what `kestrune-tools level import` reads.
const std::filesystem::path& Photo4096File() {
    static const std::filesystem::path file = [] {
        engine::Picture p(4096, 4096);
        std::uint32_t seed = 12345;
        for (int y = 0; y < 4096; ++y)
            for (int x = 0; x < 4096; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int grain = static_cast<int>(seed >> 28) - 8;
                auto c = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + grain, 0, 255)); };
                p.SetPixel(x, y, engine::Rgba8{c(x / 16), c(y / 16), c((x + y) / 32), 255});
            }
        std::filesystem::path f = std::filesystem::temp_directory_path() / "kestrune-bench-photo4096.png";
        (void)p.SavePng(f);
        return f;
    }();
    return file;
}

// Reading the file and decoding it, as the picture import and the level loader do.
void BM_LoadPng4096Photo(benchmark::State& state) {
    const std::filesystem::path& file = Photo4096File();
    for (auto _ : state) {
        engine::Picture::LoadResult r = engine::Picture::LoadPng(file);
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(std::filesystem::file_size(file) / (1024 * 1024)) + " MiB");
}
BENCHMARK(BM_LoadPng4096Photo)->Unit(benchmark::kMillisecond);

// `kestrune-tools level import` of that photo (9 x 9, three layers), a whole process, beside
// bare_png_decode (libpng decoding the same file into one RGBA picture and nothing else),
// alternately, the order swapped every pair: the medians of each one's peak memory (maxrss) and
// wall time, and of the pairs' ratios.
void BM_LevelImport_SideBySide(benchmark::State& state) {
    const std::filesystem::path& file = Photo4096File();
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "kestrune-bench-import-out.png";
    const bench::Run import{KESTRUNE_TOOLS_EXE,
                            {"level", "import", file.string(), "--size", "9x9", "--layers", "3", "--arrange",
                             "Decreasing", "-o", out.string()},
                            {},
                            false,
                            false};
    const bench::Run bare{BARE_PNG_DECODE_EXE, {file.string()}, {}, false, false};
    std::vector<double> importMb, bareMb, importMs, bareMs, memRatio, timeRatio;
    int n = 0;
    for (auto _ : state) {
        const auto [a, b] = bench::RunPair(
            n++, [&] { return bench::RunProgram(import, false); }, [&] { return bench::RunProgram(bare, false); });
        if (!a.ok || !b.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        importMb.push_back(a.maxRssMb), bareMb.push_back(b.maxRssMb);
        importMs.push_back(a.exitMs), bareMs.push_back(b.exitMs);
        memRatio.push_back(a.maxRssMb / b.maxRssMb);
        timeRatio.push_back(a.exitMs / b.exitMs);
    }
    std::filesystem::remove(out);
    state.counters["import_peak_mb"] = bench::Median(importMb);
    state.counters["bare_peak_mb"] = bench::Median(bareMb);
    state.counters["peak_ratio"] = bench::Median(memRatio);
    state.counters["import_ms"] = bench::Median(importMs);
    state.counters["bare_ms"] = bench::Median(bareMs);
    state.counters["time_ratio"] = bench::Median(timeRatio);
    state.counters["time_ratio_min"] = *std::min_element(timeRatio.begin(), timeRatio.end());
    state.SetLabel(std::to_string(std::filesystem::file_size(file) / (1024 * 1024)) + " MiB photo");
}
BENCHMARK(BM_LevelImport_SideBySide)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
