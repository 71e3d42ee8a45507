// The 700-tile board (bench/UiBoard) drawn every frame in a 540 x 960 window for 360 frames: one
// program built for the desktop (build/bench/board_frames) and for the browser
// (build-web/web/board.html), so scripts/bench compares the two frame times in one run. The
// figure is the median time of a frame's whole work (engine frame, drawing, the renderer done
// with it: one pixel read back, then present) after 60 frames of warm-up, printed as
// "board frame median: X ms".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/UiBoard.h"
#include "engine/backends/sdl/SdlBenchWindow.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioManager.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/UiSystem.h"

int main() {
    constexpr int kW = 540, kH = 960, kFrames = 360, kWarmUp = 60;
    // Owned for the page's whole life in the browser, where main returns into the frame clock.
    static engine::Engine eng;
    static engine::MemorySettingsStore settings;
    static engine::RecordingAudioManager audio;
    eng.SetService<engine::SettingsStore>(&settings);
    eng.SetService<engine::AudioManager>(&audio);
    static engine::UiSystem ui(eng, ".");
    static engine::SdlBenchWindow window(kW, kH, ".");
    if (!window.ok()) {
        std::printf("board frame: no window\n");
        return 1;
    }
    ui.camera().SetScreenSize(kW, kH);
    ui.SetFonts(&window.fonts());
    static std::shared_ptr<engine::Picture> tile = bench::MakeTilePicture();
    eng.RegisterScene("Board", [](engine::Scene& s) { bench::BuildBoard(s, tile); });
    eng.LoadScene("Board");
    static std::vector<double> ms;
    ms.reserve(kFrames);
    engine::SdlPlatform::RunMainLoop(
        [] {
            auto t0 = std::chrono::steady_clock::now();
            eng.RunFrame(1.0 / 60.0);
            ui.Render(window.device());
            window.Finish();
            window.Present();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            return ms.size() < static_cast<size_t>(kFrames);
        },
        [] {
            std::vector<double> settled(ms.begin() + kWarmUp, ms.end());
            std::sort(settled.begin(), settled.end());
            std::printf("board frame median: %.2f ms\n", settled[settled.size() / 2]);
            std::fflush(stdout);
        });
    return 0;
}
