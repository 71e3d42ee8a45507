// Gameplay benchmarks: the level start of a full nine-layer level (board spawning, the cover
// refresh, the deal, question marks), a frame of the play scene while the bot plays, the cover
// refresh on that board (linear in the tiles), and the rules model's plays, deals and solver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/SceneLoader.h"
#include "app/scenes/GameplayScene.h"
#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/testing/Harness.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/AnalyticsLog.h"
#include "gameplay/GameController.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/TileController.h"
#include "gameplay/model/ModelBot.h"
#include "gameplay/model/Simulation.h"
#include "gameplay/model/Solver.h"

namespace {

using kestrune::LevelInfo;

// `layers` layers (Both layout) holding `keep` tiles, filled from the top layer down.
std::shared_ptr<LevelInfo> FilledLevel(int layers, int keep) {
    auto level = std::make_shared<LevelInfo>();
    level->levelImage = engine::Picture(9 * layers, 9, {255, 255, 255, 255});
    int placed = 0;
    for (int l = layers - 1; l >= 0; --l) {
        const engine::Vec2Int size =
            LevelInfo::GetLayerSizeBaseOnAlternateType(kestrune::AlternateType::Both, l % 2 == 0);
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

// Every cell of `layers` layers, less the remainder that would leave a triple short.
std::shared_ptr<LevelInfo> FullLevel(int layers) {
    const int cells = FullCells(layers);
    return FilledLevel(layers, cells - cells % 3);
}

void FillCatalogue(kestrune::GameInformation& catalogue) {
    catalogue.chapterInfos.resize(1);
    for (int i = 0; i < 12; ++i) catalogue.chapterInfos[0].tileTypeInfos.push_back({i, "", ""});
    catalogue.comboInfo.comboScores = {100, 150, 200};
    catalogue.comboInfo.comboTimes = {6.f, 5.f, 4.f};
}

// The game's play scene (app/scenes/GameplayScene) in a headless engine, with a catalogue made
// in code and a chapter level's saved data. The run's service objects stay out: nothing here
// reaches ads, analytics uploads or the application controller.
class PlayBench {
public:
    static constexpr double kFrameSeconds = 0.4;

    PlayBench() {
        kestrune::DataManager::Unload();
        harness_.engine().SetService<kestrune::AnalyticsLog>(&analytics_);
        // As in the game: tweens of a scene that is replaced are dropped silently.
        engine::TweenManager::Of(harness_.engine()).SetSafeMode(true);
        engine::Node* node = harness_.engine().persistentRoot()->AddChild("GameInformation");
        FillCatalogue(*node->AddComponent<kestrune::GameInformation>());
        harness_.engine().RegisterScene(kestrune::SceneLoader::SceneGamePlay, [](engine::Scene& scene) {
            kestrune::BuildGameplayScene(scene);
            for (const char* name : {"Bootstrap", "Services"})
                if (engine::Node* n = scene.root()->FindChild(name)) (void)scene.root()->DetachChild(n);
        });
    }
    ~PlayBench() { kestrune::DataManager::Unload(); }

    [[nodiscard]] engine::Engine& engine() { return harness_.engine(); }

    // A fresh play scene for `level` whose level start runs on the next frame.
    kestrune::GameController* LoadLevel(const std::shared_ptr<LevelInfo>& level) {
        kestrune::DataManager& data = kestrune::DataManager::Instance();
        data.chapterPlaying = data.levelPlaying = 0;
        data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
        data.undoCount = data.hintCount = data.shuffleCount = 0;
        analytics_.events.clear();
        harness_.engine().LoadScene(kestrune::SceneLoader::SceneGamePlay);
        auto* game = harness_.engine().activeScene()->root()->GetComponentInChildren<kestrune::GameController>(true);
        game->levelOverride = level;
        return game;
    }
    // LoadLevel, then the frame that starts the level.
    kestrune::GameController* StartLevel(const std::shared_ptr<LevelInfo>& level) {
        kestrune::GameController* game = LoadLevel(level);
        harness_.engine().RunFrame(kFrameSeconds);
        return game;
    }

private:
    engine::test::Harness harness_;
    kestrune::MemoryAnalyticsLog analytics_;
};

// Taps what the model's careful bot would tap, up to a triple's tiles of one kind in a row;
// returns the picks.
int TapLikeTheBot(kestrune::GameController& game, kestrune::ModelBot& bot) {
    int picks = 0;
    std::int32_t type = -1;
    for (int k = 0; k < 3 && game.rules(); ++k) {
        const kestrune::RulesModel& rules = *game.rules();
        const int i = bot.ChooseTap(rules);
        kestrune::TileController* tile = game.TileAt(i);
        if (!tile || (type >= 0 && rules.tile(i).type != type)) break;
        type = rules.tile(i).type;
        tile->OnClicked();
        if (tile->state != kestrune::TileState::Empty) break;
        ++picks;
    }
    return picks;
}

// Times the first frame of a full nine-layer level, the board built afresh before each one;
// with `withScene`, the scene's build (and the previous one's teardown) counts too.
void TimeLevelStarts(benchmark::State& state, PlayBench& sim, bool withScene = false) {
    auto level = FullLevel(9);
    for (auto _ : state) {
        if (!withScene) state.PauseTiming();
        sim.LoadLevel(level);
        if (!withScene) state.ResumeTiming();
        sim.engine().RunFrame(PlayBench::kFrameSeconds);
    }
    state.counters["tiles"] = level->tileCount;
}

// Level start of a full nine-layer level (660 tiles) in the game's play scene: the controller's
// first frame, which builds the 661 cells' tiles (face, question mark, two bases and a button
// each), refreshes the cover, deals the types and the question marks.
void BM_LevelStart_NineLayers(benchmark::State& state) {
    PlayBench sim;
    TimeLevelStarts(state, sim);
}
BENCHMARK(BM_LevelStart_NineLayers)->Unit(benchmark::kMicrosecond);

// The same level start with the play scene's build and the previous scene's teardown included:
// what a player waits for between tapping "Play" and the first frame of the board.
void BM_LevelStart_NineLayers_WithSceneBuild(benchmark::State& state) {
    PlayBench sim;
    TimeLevelStarts(state, sim, true);
}
BENCHMARK(BM_LevelStart_NineLayers_WithSceneBuild)->Unit(benchmark::kMicrosecond);

// A frame of the play scene on the full nine-layer level while a bot
// plays it: taps every 12th frame (a triple's tiles when it can), flights, clears and the combo
// bar running; a level that ends is started again outside the timing.
void BM_PlaySceneFrame_NineLayers(benchmark::State& state) {
    PlayBench sim;
    auto level = FullLevel(9);
    kestrune::GameController* game = sim.StartLevel(level);
    kestrune::ModelBot bot(kestrune::PlayPolicy{}, 1);
    int frame = 0, picks = 0;
    for (auto _ : state) {
        if (game->hasWon() || game->hasLost()) {
            state.PauseTiming();
            game = sim.StartLevel(level);
            state.ResumeTiming();
        }
        if (++frame % 12 == 0) picks += TapLikeTheBot(*game, bot);
        sim.engine().RunFrame(1.0 / 60.0);
    }
    state.counters["tiles"] = level->tileCount;
    state.counters["picks/frame"] = static_cast<double>(picks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaySceneFrame_NineLayers)->Unit(benchmark::kMicrosecond);

// RefreshTileCover on full boards of 1 to 9 layers: linear in the number of tiles.
void BM_RefreshTileCover(benchmark::State& state) {
    PlayBench sim;
    const int layers = static_cast<int>(state.range(0));
    auto level = FullLevel(layers);
    kestrune::GameController* game = sim.StartLevel(level);
    for (auto _ : state) game->RefreshTileCover();
    state.SetComplexityN(level->tileCount);
    state.counters["tiles"] = level->tileCount;
}
BENCHMARK(BM_RefreshTileCover)->DenseRange(1, 9, 2)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// ---- the rules model (no engine) ----

kestrune::LevelSetup ModelSetup(const std::shared_ptr<LevelInfo>& level) {
    kestrune::ChapterInfo chapter;
    for (int i = 0; i < 12; ++i) chapter.tileTypeInfos.push_back({i, "", ""});
    kestrune::ComboInfo combo{{100, 150, 200}, {6.f, 5.f, 4.f}};
    return kestrune::LevelSetup::Make(*level, chapter, combo);
}

std::shared_ptr<LevelInfo> Level150() {
    auto level = FilledLevel(4, 150);
    level->usedTileTypeCount = 6;
    level->unknownTileCount = 0;
    return level;
}

// Bot plays of the same 150-tile level on the rules model, one core, as a thread of Simulate
// plays them: each play deals its board (its own generator, seed i) and plays it to the end with
// the careful bot, 0.4 s frames, in the memory of the play before.
void BM_ModelPlays_150Tiles(benchmark::State& state) {
    const kestrune::LevelSetup setup = ModelSetup(Level150());
    const kestrune::PlayPolicy policy;
    kestrune::Player player;
    std::uint64_t seed = 1;
    int wins = 0;
    double frames = 0;
    for (auto _ : state) {
        const kestrune::PlayResult r = player.Play(setup, policy, seed++);
        wins += r.won ? 1 : 0;
        frames += r.frames;
    }
    state.counters["plays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["won"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ModelPlays_150Tiles)->Unit(benchmark::kMicrosecond);

// The deal alone (its share of a play).
void BM_ModelDeal_150Tiles(benchmark::State& state) {
    const kestrune::LevelSetup setup = ModelSetup(Level150());
    std::uint64_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(kestrune::DealLevel(setup, seed++).types.data());
}
BENCHMARK(BM_ModelDeal_150Tiles)->Unit(benchmark::kMicrosecond);

// The deal and a fresh model of it (the part of a play before the first move).
void BM_ModelStart_150Tiles(benchmark::State& state) {
    const kestrune::LevelSetup setup = ModelSetup(Level150());
    std::uint64_t seed = 1;
    for (auto _ : state) {
        kestrune::RulesModel m = kestrune::StartModel(setup, seed++);
        benchmark::DoNotOptimize(m.tileCount());
    }
}
BENCHMARK(BM_ModelStart_150Tiles)->Unit(benchmark::kMicrosecond);

// The same with the casual player.
void BM_ModelPlays_150Tiles_Casual(benchmark::State& state) {
    const kestrune::LevelSetup setup = ModelSetup(Level150());
    kestrune::PlayPolicy policy;
    policy.kind = kestrune::PlayPolicy::Kind::Casual;
    kestrune::Player player;
    std::uint64_t seed = 1;
    int wins = 0;
    for (auto _ : state) wins += player.Play(setup, policy, seed++).won ? 1 : 0;
    state.counters["plays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["won"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ModelPlays_150Tiles_Casual)->Unit(benchmark::kMicrosecond);

// Simulate() of 20,000 plays on 1, 2, 4 and 8 threads (wall time; plays/s across threads).
void BM_ModelSimulate_Threads(benchmark::State& state) {
    const kestrune::LevelSetup setup = ModelSetup(Level150());
    const int threads = static_cast<int>(state.range(0));
    constexpr int kRuns = 20000;
    for (auto _ : state) {
        const kestrune::SimulationSummary s = kestrune::Simulate(setup, {}, 1, kRuns, threads);
        benchmark::DoNotOptimize(s.wins);
    }
    state.counters["plays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRuns, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ModelSimulate_Threads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The solver on seeded deals of filled boards of 150, 300 and 600 tiles (100 ms limit each):
// the share decided within the limit and the median time.
void BM_Solve_Tiles(benchmark::State& state) {
    const int tiles = static_cast<int>(state.range(0));
    const int layers = tiles <= 150 ? 4 : tiles <= 300 ? 5 : 9;
    auto level = FilledLevel(layers, tiles);
    level->unknownTileCount = 0;
    const kestrune::LevelSetup setup = ModelSetup(level);
    kestrune::SolveOptions options;
    options.limitMs = 100;
    std::uint64_t seed = 1;
    int decided = 0, n = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const kestrune::SolveResult r = kestrune::Solve(kestrune::DealLevel(setup, seed++), options);
        decided += r.verdict != kestrune::SolveVerdict::Unknown ? 1 : 0;
        ++n;
        ms.push_back(r.ms);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["tiles"] = level->tileCount;
    state.counters["decided"] = static_cast<double>(decided) / n;
    state.counters["medianMs"] = ms[ms.size() / 2];
}
BENCHMARK(BM_Solve_Tiles)->Arg(150)->Arg(300)->Arg(600)->Iterations(200)->Unit(benchmark::kMillisecond);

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
