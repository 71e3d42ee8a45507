// The real play scene on the largest shipped level (the level of the catalogue with the most
// tiles: its backdrop, board, bar, help-item buttons and every text), built by the game's own
// scene builder,
// against a bare SDL2 program that draws the same content (BareSdlScene: the same pictures and
// texts as textures, the same fills and clips, the same count) at the same size:
//   BM_PlayFrame_SideBySide_Software  one engine frame + drawing through SdlRenderDevice, then one
//                                     bare frame, alternately, on SDL's software renderer
//   BM_PlayFrame_SideBySide_Window    the same in a 540 x 960 window (needs $DISPLAY; vsync off,
//                                     presented each frame)
//   BM_PlayFrame_Allocations          heap allocations of a whole real frame: engine frame, the
//                                     recorded drawing and its replay into the SDL device
//   BM_PlayFrame_Allocations_Moving   the same over a level played by real taps (the bot's tiles
//                                     tapped through the pointer): tiles flying, triples clearing,
//                                     the combo bar, the score and the help items' counts
//                                     changing, the pause popup opening and closing
//   BM_PlayFocus_Showing              the keys' focus a frame while its ring shows on a tile
//                                     (it checks the focused tile is still a choice)
//   BM_PlayFocus_Gather               the choices found anew, as every arrow press does
// The ratios are medians over the alternating pairs. See bench/README.md, "The play scene".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/backends/sdl/BareSdlScene.h"
#include "engine/backends/sdl/SdlBenchWindow.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/FontSizesInUse.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "gameplay/model/ModelBot.h"
#include "ui/ScreenServices.h"

namespace {

constexpr int kW = 540, kH = 960;

// The play scene of the largest level, settled after its entrance.
struct PlayScene {
    engine::test::Harness h;
    engine::DrawList frame;
    int tiles = 0, chapter = 0, level = 0;

    explicit PlayScene(const engine::FontProvider& fonts) {
        kestrune::DataManager::Unload();
        kestrune::SceneLoader::OnSceneLoaded = {};
        kestrune::RegisterGameScenes(h.engine());
        h.camera().SetScreenSize(kW, kH);
        h.ui().SetFonts(&fonts);
        h.engine().LoadScene("Gameplay");
        kestrune::DataManager& data = kestrune::DataManager::Instance();
        data.firstTime = false;
        data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
        data.chapterPlaying = 0;
        data.levelPlaying = 0;
        if (const auto* catalogue = kestrune::GameInformation::Instance()) {
            std::int32_t most = -1;
            for (size_t c = 0; c < catalogue->chapterInfos.size(); ++c) {
                const auto& levels = catalogue->chapterInfos[c].levelInfos;
                for (size_t l = 0; l < levels.size(); ++l)
                    if (levels[l] && levels[l]->tileCount > most) {
                        most = levels[l]->tileCount;
                        data.chapterPlaying = static_cast<int>(c);
                        data.levelPlaying = static_cast<int>(l);
                    }
            }
        }
        h.Step(2);
        // Past the entrance and the services' delayed start-up (the ad manager waits 4 s).
        h.Advance(5);
        if (auto* game = kestrune::ScreenServices::PlayingGame()) tiles = static_cast<int>(game->unpickedTiles.size());
        chapter = data.chapterPlaying;
        level = data.levelPlaying;
        h.ui().Render(frame);
    }
    ~PlayScene() { kestrune::DataManager::Unload(); }
    // One real frame: the engine, the recorded drawing, and its replay into `device`.
    void Frame(engine::RenderDevice& device) {
        h.Step();
        h.ui().Render(frame);
        frame.Replay(device);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the engine frame and the bare frame in turn; `present` finishes each (flush or present).
template <typename Present>
void SideBySide(benchmark::State& state, PlayScene& play, engine::RenderDevice& device, engine::BareSdlScene& bare,
                Present present) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios, engineMs, bareMs;
    for (auto _ : state) {
        auto t0 = Clock::now();
        play.Frame(device);
        present();
        auto t1 = Clock::now();
        bare.DrawFrame();
        present();
        auto t2 = Clock::now();
        double e = std::chrono::duration<double, std::milli>(t1 - t0).count();
        double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
        engineMs.push_back(e);
        bareMs.push_back(b);
        ratios.push_back(e / b);
    }
    state.counters["engine_ms"] = Median(engineMs);
    state.counters["bare_ms"] = Median(bareMs);
    state.counters["ratio"] = Median(ratios);
    state.counters["draws"] = static_cast<double>(bare.draws());
    state.counters["tiles"] = play.tiles;
    state.counters["chapter"] = play.chapter;
    state.counters["level"] = play.level;
}

void BM_PlayFrame_SideBySide_Software(benchmark::State& state) {
    engine::SdlOffscreen offscreen(kW, kH, KESTRUNE_SOURCE_DIR);
    PlayScene play(offscreen.fonts());
    engine::BareSdlScene bare(offscreen.renderer(), offscreen.fonts(), play.frame);
    SideBySide(state, play, offscreen.device(), bare, [&] { offscreen.Flush(); });
}
BENCHMARK(BM_PlayFrame_SideBySide_Software)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PlayFrame_SideBySide_Window(benchmark::State& state) {
    engine::SdlBenchWindow window(kW, kH, KESTRUNE_SOURCE_DIR);
    if (!window.ok()) {
        state.SkipWithError("no display for a window with an accelerated renderer");
        return;
    }
    PlayScene play(window.fonts());
    engine::BareSdlScene bare(window.renderer(), window.fonts(), play.frame);
    SideBySide(state, play, window.device(), bare, [&] { window.Present(); });
}
BENCHMARK(BM_PlayFrame_SideBySide_Window)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Every heap allocation of the program counts (new in every form, and malloc).
void BM_PlayFrame_Allocations(benchmark::State& state) {
    std::int64_t start = engine::test::AllocationCount();
    engine::SdlOffscreen offscreen(kW, kH, KESTRUNE_SOURCE_DIR);
    PlayScene play(offscreen.fonts());
    state.counters["allocations_to_build_the_scene"] = static_cast<double>(engine::test::AllocationCount() - start);
    for (int i = 0; i < 5; ++i) play.Frame(offscreen.device());  // textures made, lists grown
    std::int64_t before = engine::test::AllocationCount(), frames = 0;
    for (auto _ : state) {
        play.Frame(offscreen.device());
        offscreen.Flush();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(engine::test::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["texts_and_sprites"] = static_cast<double>(play.frame.size());
}
BENCHMARK(BM_PlayFrame_Allocations)->Unit(benchmark::kMillisecond);

// A tile the player can hit: its centre is not under a tile of a higher layer.
bool Hittable(engine::test::Harness& h, kestrune::TileController* tile) {
    engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(tile->node()));
    return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
}

// A tap as the window makes it: pointer down in one frame, up in the next, both drawn.
void TapFrames(PlayScene& play, engine::RenderDevice& device, engine::Vec2 at, std::int64_t& frames) {
    play.h.PointerMove(at);
    play.h.PointerDown(at);
    play.Frame(device);
    play.h.PointerUp(at);
    play.Frame(device);
    frames += 2;
}

// The level played by the bot's taps, one tap every 12 frames (about what a quick player does),
// every frame drawn; the pause popup opened and closed once along the way. The frames of the
// first 30 taps only warm up (every text texture and font size the level shows at its start is
// made); the counted frames play on from there to the end of the level or 600 frames.
void BM_PlayFrame_Allocations_Moving(benchmark::State& state) {
    engine::SdlOffscreen offscreen(kW, kH, KESTRUNE_SOURCE_DIR);
    PlayScene play(offscreen.fonts());
    auto* game = kestrune::ScreenServices::PlayingGame();
    if (!game) {
        state.SkipWithError("no play scene");
        return;
    }
    kestrune::ModelBot bot(kestrune::PlayPolicy{}, 1);
    engine::RenderDevice& device = offscreen.device();
    std::int64_t frames = 0, taps = 0, allocations = 0, counted = 0;
    auto tapOnce = [&] {
        kestrune::TileController* tile = game->TileAt(bot.ChooseTap(*game->rules()));
        if (tile && !Hittable(play.h, tile)) tile = nullptr;
        for (const auto& t : game->unpickedTiles)
            if (!tile && t && t->state == kestrune::TileState::Revealed && Hittable(play.h, t.get())) tile = t.get();
        if (!tile) return false;
        TapFrames(play, device, play.h.CenterOf(tile->node()), frames);
        for (int i = 0; i < 10; ++i, ++frames) play.Frame(device);
        ++taps;
        return true;
    };
    // The pause popup: opened, shown for half a second, closed by the back key.
    auto pauseAndResume = [&] {
        if (!game->btnPause) return;
        TapFrames(play, device, play.h.CenterOf(game->btnPause.get()), frames);
        for (int k = 0; k < 30; ++k, ++frames) play.Frame(device);
        play.h.PressKey(engine::Key::Escape);
        play.Frame(device);
        play.h.ReleaseKey(engine::Key::Escape);
        for (int k = 0; k < 30; ++k, ++frames) play.Frame(device);
    };
    // As the window does once a screen is shown: every face its texts may ask for, opened.
    engine::FontSizesInUse sizes;
    sizes.AddScene(play.h.engine(), play.h.camera().canvasScale(), play.h.ui().textScale());
    const auto aheadStart = std::chrono::steady_clock::now();
    offscreen.fonts().OpenAhead(sizes.sizes());
    const double aheadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - aheadStart).count();
    const std::size_t fontsAhead = offscreen.fonts().opened();
    // Warm-up taps; the pause popup first opens in the counted frames (its texts rendered at
    // every step of its zoom for the first time there).
    for (int i = 0; i < 30 && tapOnce(); ++i) {}
    std::int64_t library = 0;
    for (auto _ : state) {
        engine::test::CountLibraryAllocations(true);
        // The frames' own thread (the record's writer builds its document on its own).
        const std::int64_t before = engine::test::ThreadAllocationCount(), start = frames;
        const std::int64_t libraryBefore = engine::test::LibraryAllocationCount();
        for (int i = 0; i < 50 && !game->hasWon() && !game->hasLost() && tapOnce(); ++i) {
            if (i == 20) pauseAndResume();
        }
        allocations += engine::test::ThreadAllocationCount() - before;
        library += engine::test::LibraryAllocationCount() - libraryBefore;
        counted += frames - start;
        engine::test::CountLibraryAllocations(false);
    }
    auto perFrame = [&](std::int64_t n) { return counted ? static_cast<double>(n) / static_cast<double>(counted) : 0; };
    state.counters["allocations_per_frame"] = perFrame(allocations);
    // SDL, SDL_ttf, FreeType, HarfBuzz: rendering and measuring texts never shown before.
    state.counters["library_allocations_per_frame"] = perFrame(library);
    state.counters["own_allocations_per_frame"] = perFrame(allocations - library);
    state.counters["frames"] = static_cast<double>(counted);
    state.counters["taps"] = static_cast<double>(taps);
    state.counters["fonts_opened_ahead"] = static_cast<double>(fontsAhead);
    state.counters["fonts_ahead_ms"] = aheadMs;
    // Faces opened inside the frames (a size the list missed): 0 when the list is whole.
    state.counters["fonts_opened_in_frames"] = static_cast<double>(offscreen.fonts().opened() - fontsAhead);
    state.counters["score"] = game->score();
    state.counters["texts_and_sprites"] = static_cast<double>(play.frame.size());
}
BENCHMARK(BM_PlayFrame_Allocations_Moving)->Unit(benchmark::kMillisecond)->Iterations(1);

// The play scene with the keys' ring on a board tile.
engine::FocusNavigator& ShowFocus(PlayScene& play) {
    play.h.TapKey(engine::Key::RightArrow);
    play.h.TapKey(engine::Key::DownArrow);
    play.h.Step(2);
    return play.h.ui().focus();
}

void BM_PlayFocus_Showing(benchmark::State& state) {
    engine::SdlOffscreen offscreen(kW, kH, KESTRUNE_SOURCE_DIR);
    PlayScene play(offscreen.fonts());
    engine::FocusNavigator& focus = ShowFocus(play);
    if (!focus.showing()) state.SkipWithError("the focus does not show");
    for (auto _ : state) focus.Process(1.f / 60);
    state.counters["tiles"] = play.tiles;
}
BENCHMARK(BM_PlayFocus_Showing)->Unit(benchmark::kMicrosecond);

void BM_PlayFocus_Gather(benchmark::State& state) {
    engine::SdlOffscreen offscreen(kW, kH, KESTRUNE_SOURCE_DIR);
    PlayScene play(offscreen.fonts());
    engine::FocusNavigator& focus = ShowFocus(play);
    size_t choices = 0;
    for (auto _ : state) choices = focus.Choices().size();
    state.counters["choices"] = static_cast<double>(choices);
    state.counters["tiles"] = play.tiles;
}
BENCHMARK(BM_PlayFocus_Gather)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
