/*
 * Opens a window, a renderer and the engine's device on it, each only if the step before
 * succeeded, and takes them down in reverse. Callers check ok() before device(), because the
 * device exists only when the renderer does.
 */
#include "engine/backends/sdl/SdlBenchWindow.h"

#include <SDL2/SDL.h>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlRenderDevice.h"

namespace engine {

SdlBenchWindow::SdlBenchWindow(int width, int height, const std::filesystem::path& assetRoot) {
    fonts_ = std::make_unique<SdlFonts>(assetRoot);
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video_) return;
    window_ =
        SDL_CreateWindow("Kestrune Tiles benchmark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_) device_ = std::make_unique<SdlRenderDevice>(renderer_, *fonts_);
}

SdlBenchWindow::~SdlBenchWindow() {
    // The device goes first because it was given the renderer and the fonts; the fonts, being a
    // member, outlive this whole body.
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBenchWindow::Finish() {
    if (!renderer_) return;
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

void SdlBenchWindow::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

}  // namespace engine
