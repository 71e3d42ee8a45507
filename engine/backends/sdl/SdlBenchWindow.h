// A plain window with an accelerated renderer and no vsync, for benchmarks that measure real
// window drawing (the play scene against a bare SDL2 loop): the engine's device and fonts on it,
// and Present. Needs a display; ok() says whether one was there.
#pragma once

#include <filesystem>
#include <memory>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SdlFonts;
class SdlRenderDevice;

class SdlBenchWindow {
public:
    SdlBenchWindow(int width, int height, const std::filesystem::path& assetRoot);
    ~SdlBenchWindow();
    SdlBenchWindow(const SdlBenchWindow&) = delete;
    SdlBenchWindow& operator=(const SdlBenchWindow&) = delete;

    [[nodiscard]] bool ok() const { return renderer_ != nullptr; }
    [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }
    [[nodiscard]] SdlRenderDevice& device() { return *device_; }
    [[nodiscard]] const SdlFonts& fonts() const { return *fonts_; }
    // Waits for the drawing so far to be done (reads one pixel back), so a timed frame includes
    // the renderer's own work, also where it runs behind the call (WebGL, GL drivers).
    void Finish();
    void Present();

private:
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlFonts> fonts_;
    std::unique_ptr<SdlRenderDevice> device_;
};

}  // namespace engine
