// Design data benchmarks: the per-level and group statistics texts over 300 nine-layer levels
// (every metric rebuilds the level's grids from its picture, as the designers' counts require),
// and the bot and solver columns of one level.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "content/GameInformation.h"
#include "tools/data/BotColumns.h"
#include "tools/data/LevelStatistics.h"

namespace {

using kestrune::LevelInfo;
using kestrune::datatools::LevelStatistics;

// `count` levels of nine layers, about two thirds of the cells dark.
std::vector<std::shared_ptr<LevelInfo>> Levels(int count) {
    std::mt19937 rng(11);
    std::vector<std::shared_ptr<LevelInfo>> levels;
    for (int i = 0; i < count; ++i) {
        auto level = std::make_shared<LevelInfo>();
        level->index = i + 1;
        level->levelImage = engine::Picture(81, 9, {255, 255, 255, 255});
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 81; ++x)
                if (rng() % 3 != 0) level->levelImage.SetPixel(x, y, {0, 0, 0, 255});
        level->MakeMatrixs();
        levels.push_back(level);
    }
    return levels;
}

void BM_LevelImageValues300(benchmark::State& state) {
    LevelStatistics stats(Levels(300), "/nonexistent");
    for (auto _ : state) benchmark::DoNotOptimize(stats.ValuesThatDependOnLevelImagesCsv().text.size());
}
BENCHMARK(BM_LevelImageValues300)->Unit(benchmark::kMillisecond);

void BM_Group15Values300(benchmark::State& state) {
    LevelStatistics stats(Levels(300), "/nonexistent");
    for (auto _ : state) benchmark::DoNotOptimize(stats.Group15ValuesCsv().text.size());
}
BENCHMARK(BM_Group15Values300)->Unit(benchmark::kMillisecond);

// One 60-tile, three-layer level of four types: 100 bot plays, or 20 solver deals, one thread.
void BM_BotColumnsOneLevel(benchmark::State& state) {
    kestrune::GameInformation catalogue;
    auto level = std::make_shared<LevelInfo>();
    level->index = 1;
    level->usedTileTypeCount = 4;
    level->levelImage = engine::Picture(27, 9, {255, 255, 255, 255});
    int tiles = 0;
    for (int layer = 0; layer < 3 && tiles < 60; ++layer)
        for (int y = 0; y < 8 && tiles < 60; ++y)
            for (int x = 0; x < 8 && tiles < 60; ++x)
                if ((x + y + layer) % 3 != 0) {
                    level->levelImage.SetPixel(9 * layer + x, y, {0, 0, 0, 255});
                    ++tiles;
                }
    level->MakeMatrixs();
    catalogue.levelInfos = {level};
    catalogue.chapterInfos.resize(1);
    catalogue.chapterInfos[0].levelInfos = {level};
    for (int id = 0; id < 4; ++id) catalogue.chapterInfos[0].tileTypeInfos.push_back({id, "", ""});
    catalogue.comboInfo.comboScores = {100};
    catalogue.comboInfo.comboTimes = {6.f};
    kestrune::datatools::BotColumnOptions options;
    options.threads = 1;
    if (state.range(0) == 0) options.botDeals = 100;
    else options.solverDeals = 20;
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrune::datatools::ComputeBotColumns(catalogue, options).rows.size());
    state.SetLabel(state.range(0) == 0 ? "bot, 100 plays" : "solver, 20 deals");
}
BENCHMARK(BM_BotColumnsOneLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
