// Gameplay benchmarks: the level start of a full nine-layer level (board spawning, the cover
// refresh, the deal, question marks), the cover refresh on that board (linear in the tiles), and
// bot playouts of a 150-tile level through the game's components (GameplaySimulator).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/scenes/GameplayTemplates.h"
#include "content/GameInformation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplaySimulator.h"
#include "gameplay/HeadlessPlayScene.h"
#include "gameplay/MapSpawner.h"

namespace {

using kestrune::GameplaySimulator;
using kestrune::LevelInfo;

// `layers` layers (Both layout) holding `keep` tiles, filled from the top layer down.
std::shared_ptr<LevelInfo> FilledLevel(int layers, int keep) {
    auto level = std::make_shared<LevelInfo>();
    level->levelImage = engine::Picture(9 * layers, 9, {255, 255, 255, 255});
    int placed = 0;
    for (int l = layers - 1; l >= 0; --l) {
        const engine::Vec2Int size = LevelInfo::GetLayerSizeBaseOnAlternateType(kestrune::AlternateType::Both, l % 2 == 0);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (placed < keep) {
                    level->levelImage.SetPixel(9 * l + x, y, {0, 0, 0, 255});
                    ++placed;
                }
    }
    level->usedTileTypeCount = 8;
    level->minNumberOfTileComboStayOn3Layer = 4;
    level->minNumberOfTileComboStayOn2Layer = 4;
    level->unknownTileCount = 10;
    level->MakeMatrixs();
    return level;
}

int FullCells(int layers) {
    int n = 0;
    for (int l = 0; l < layers; ++l) n += l % 2 == 0 ? 81 : 64;
    return n;
}

void FillCatalogue(kestrune::GameInformation& catalogue) {
    catalogue.chapterInfos.resize(1);
    for (int i = 0; i < 12; ++i) catalogue.chapterInfos[0].tileTypeInfos.push_back({i, "", ""});
    catalogue.comboInfo.comboScores = {100, 150, 200};
    catalogue.comboInfo.comboTimes = {6.f, 5.f, 4.f};
}

// Times the first frame of a full nine-layer level, the board built afresh before each one.
void TimeLevelStarts(benchmark::State& state, GameplaySimulator& sim) {
    const int cells = FullCells(9);
    auto level = FilledLevel(9, cells - cells % 3);
    for (auto _ : state) {
        state.PauseTiming();
        sim.LoadLevel(level, {});
        state.ResumeTiming();
        sim.engine().RunFrame(GameplaySimulator::kFrameSeconds);
    }
    state.counters["tiles"] = level->tileCount;
}

// Level start of a full nine-layer level (660 tiles): the controller's first frame, which builds
// the 661 cells' tiles, refreshes the cover, deals the types and the question marks.
void BM_LevelStart_NineLayers(benchmark::State& state) {
    GameplaySimulator sim(FillCatalogue);
    TimeLevelStarts(state, sim);
}
BENCHMARK(BM_LevelStart_NineLayers)->Unit(benchmark::kMicrosecond);

// The same with the window's tile template (face, question mark, two bases and a button per
// cell) and the window's layer containers.
void BM_LevelStart_NineLayers_WindowTiles(benchmark::State& state) {
    GameplaySimulator sim(FillCatalogue);
    sim.engine().RegisterScene(kestrune::HeadlessPlayScene::kSceneName, [](engine::Scene& scene) {
        kestrune::HeadlessPlayScene::Build(scene, false);
        kestrune::MapSpawner* spawner = scene.root()->GetComponentInChildren<kestrune::MapSpawner>(true);
        spawner->tileTemplate = kestrune::gameplayscene::TileTemplate();
        spawner->layerContainerTemplate = kestrune::gameplayscene::LayerContainerTemplate();
    });
    TimeLevelStarts(state, sim);
}
BENCHMARK(BM_LevelStart_NineLayers_WindowTiles)->Unit(benchmark::kMicrosecond);

// RefreshTileCover on full boards of 1 to 9 layers: linear in the number of tiles.
void BM_RefreshTileCover(benchmark::State& state) {
    GameplaySimulator sim(FillCatalogue);
    const int layers = static_cast<int>(state.range(0));
    const int cells = FullCells(layers);
    auto level = FilledLevel(layers, cells - cells % 3);
    kestrune::GameController* game = sim.StartLevel(level, {});
    for (auto _ : state) game->RefreshTileCover();
    state.SetComplexityN(level->tileCount);
    state.counters["tiles"] = level->tileCount;
}
BENCHMARK(BM_RefreshTileCover)->DenseRange(1, 9, 2)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// Bot playouts of a 150-tile level (four layers), as `kestrune-tools simulate` runs them.
void BM_SimulatePlays_150Tiles(benchmark::State& state) {
    GameplaySimulator sim(FillCatalogue);
    auto level = FilledLevel(4, 150);
    level->usedTileTypeCount = 6;
    level->unknownTileCount = 0;
    engine::Random::Seed(1);
    int wins = 0;
    for (auto _ : state) wins += sim.Play(level, {}).won ? 1 : 0;
    state.counters["plays/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["won"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimulatePlays_150Tiles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The game's content warnings (untranslated labels and the like) are not the benchmark's.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
