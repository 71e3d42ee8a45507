/*
 * Builds a software renderer over a memory surface, then the fonts and the render device on top,
 * each later step skipped or left null when the renderer is missing.
 */
#include "engine/backends/sdl/SdlOffscreen.h"

#include <SDL2/SDL.h>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/core/Log.h"

namespace engine {

SdlOffscreen::SdlOffscreen(int width, int height, const std::filesystem::path& assetRoot) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) Log::Error("No off-screen SDL renderer: {}", SDL_GetError());
    fonts_ = std::make_unique<SdlFonts>(assetRoot);
    if (renderer_) device_ = std::make_unique<SdlRenderDevice>(renderer_, *fonts_);
}

SdlOffscreen::~SdlOffscreen() {
    // The device goes first: SDL_DestroyRenderer frees the textures still attached to it, which
    // the device's destructor would then free again.
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlOffscreen::Flush() {
    if (renderer_) SDL_RenderFlush(renderer_);
}

Picture SdlOffscreen::ReadPixels() const { return device_ ? device_->ReadPixels() : Picture{}; }

}  // namespace engine
