// The window main loop: opens a resizable window with an accelerated renderer synchronised to the
// display (capped to its refresh rate where vsync does not hold), feeds SDL's events to the UI
// system's input, runs engine frames on the real clock, draws, presents. Focus loss or
// minimising sends SendApplicationPause(true), coming back sends false. Closing the window (or
// the engine asking to quit, or the frame count running out) sends SendApplicationQuit, saves
// the settings store, and ends; `screenshot` then gets a PNG of the last frame read back from the
// renderer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Engine;
class UiSystem;

struct SdlRunOptions {
    std::string title = "Kestrune Tiles";
    int width = 540, height = 960;  // window size in points, half the design canvas
    std::int64_t frames = -1;       // < 0: until closed
    std::filesystem::path screenshot;
    std::filesystem::path assetRoot = ".";  // where fonts named by path are found
    Color clear = Color::Rgba8(24, 22, 32);
};

class SdlRunner {
public:
    // Returns the process exit code: 0, or 1 when no window could be opened or the screenshot
    // could not be written.
    static int Run(Engine& engine, UiSystem& ui, const SdlRunOptions& options);
};

}  // namespace engine
