// The window main loop: opens a resizable window (its size and place remembered between runs,
// or --window WxH) with an accelerated renderer synchronised to the display, feeds SDL's events
// to the UI system's input, runs engine frames on the real clock and draws only the frames that
// differ from the one on screen: a frame is recorded, compared with the last one presented, and
// replayed and presented only when something changed (input, a tween, an animation, a text, a
// resize). Between frames it sleeps until the next event or the display's next tick, so a still
// screen costs almost nothing. F11 and Alt+Enter switch full screen. Focus loss or minimising
// sends SendApplicationPause(true), coming back sends false. Closing the window (also when an X
// client destroys it from outside, or the engine asks to quit, or the frame count runs out)
// sends SendApplicationQuit, saves the settings store, and ends; `screenshot` then gets a PNG of
// the last frame read back from the renderer. In the browser the page's animation clock drives
// and paces the same frames (SdlPlatform): no sleep and no wait there. While the run lasts the
// engine has a ScreenSaver service: the screensaver is held off while the game asks it to and
// the window is in front, and runs otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Engine;
class UiSystem;

struct SdlRunOptions {
    std::string title = "Kestrune Tiles";
    int width = 540, height = 960;  // window size in points, half the design canvas
    bool sizeGiven = false;         // --window: this size, not the remembered one
    std::int64_t frames = -1;       // < 0: until closed
    std::filesystem::path screenshot;
    std::filesystem::path assetRoot = ".";  // where fonts named by path are found
    std::filesystem::path icon;             // PNG the window shows as its icon; empty: none
    Color clear = Color::Rgba8(24, 22, 32);
    // `kestrune --benchmark`: no vsync and no sleeping, every frame drawn and presented, the
    // game's clock stepped 1/60 s a frame (every run draws the same frames, however fast); after
    // kBenchmarkWarmUpFrames frames each frame's wall time and the main thread's allocations are
    // counted, and at the end one line of figures goes to standard output (FrameFigures::Line,
    // with `benchmarkLabel` and the renderer's name).
    bool benchmark = false;
    std::string benchmarkLabel;
    // With `benchmark`: the SDL calls of the counted frames and every texture they draw are
    // written to this file (SdlCallTrace), for bare_sdl_replay.
    std::filesystem::path recordCalls;
    // With `benchmark`: called with the frame's number before each engine frame (the game's
    // `--benchmark-taps` posts its taps from here); null: nothing.
    std::function<void(std::int64_t frame)> benchmarkInput;
    // The calling thread's heap allocations so far, where the program counts them (null: not
    // counted).
    std::int64_t (*threadAllocations)() = nullptr;
    // Work that needs no renderer (building the first scene), done on another thread while the
    // window's renderer is made, followed there by the first engine frame and its recording; the
    // runner touches neither the engine nor the UI meanwhile. If it throws, Run logs it and
    // returns 1.
    std::function<void()> prepare;
};

class SdlRunner {
public:
    // Returns the process exit code: 0, or 1 when no window could be opened, the preparation
    // threw, the window was taken away from outside or the screenshot could not be written. A
    // broken display connection ends the process with 1 after the quit path has saved
    // (SdlWindowGuard). In the browser it does not return.
    static int Run(Engine& engine, UiSystem& ui, const SdlRunOptions& options);

    // Connects to the display ahead of Run, while the process has a single thread. Xlib reads
    // the locale's compose table a character at a time; once any other thread exists each of
    // those reads takes a lock, which made the connection several milliseconds slower than in a
    // bare SDL program. Optional: Run connects by itself when this was not called (or failed),
    // and it takes over the connection either way.
    static void StartVideo();

    static constexpr std::int64_t kBenchmarkWarmUpFrames = 30;
    // Whether SDL holds the screensaver off now (SDL_IsScreenSaverEnabled's opposite).
    [[nodiscard]] static bool ScreenSaverHeldOff();

    // The settings key of the remembered window placement ("x,y,width,height,fullscreen").
    static constexpr const char* kPlacementKey = "WindowPlacement";
};

}  // namespace engine
