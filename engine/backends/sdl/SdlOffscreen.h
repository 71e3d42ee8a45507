// An SDL software renderer drawing into a memory surface: no window, no display. The benchmarks
// use it to run the engine's SdlRenderDevice and a bare SDL loop on the same renderer, and it
// serves anywhere an SDL frame is wanted without a screen.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/picture/Picture.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SdlFonts;
class SdlRenderDevice;

class SdlOffscreen {
public:
    // Fonts are found under `assetRoot` (Assets/Fonts), as in the window.
    SdlOffscreen(int width, int height, const std::filesystem::path& assetRoot = ".");
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    [[nodiscard]] bool ok() const { return renderer_ != nullptr; }
    [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }
    [[nodiscard]] SdlRenderDevice& device() { return *device_; }
    [[nodiscard]] const SdlFonts& fonts() const { return *fonts_; }
    // Waits for the queued drawing to reach the surface.
    void Flush();
    [[nodiscard]] Picture ReadPixels() const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlFonts> fonts_;
    std::unique_ptr<SdlRenderDevice> device_;
};

}  // namespace engine
