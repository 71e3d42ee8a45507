#include "engine/backends/sdl/SdlRunner.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/backends/sdl/SdlAudioManager.h"
#include "engine/backends/sdl/SdlEventTranslator.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/InputState.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

// The start-up benchmark hands us a pipe in $KESTRUNE_FIRST_FRAME_FD and times the first present
// by the byte written to it.
void ReportFirstFrame() {
    const char* fd = std::getenv("KESTRUNE_FIRST_FRAME_FD");
    if (!fd || !*fd) return;
    int n = std::atoi(fd);
    if (n <= 2) return;
    [[maybe_unused]] ssize_t w = ::write(n, "1", 1);
    ::close(n);
}

double RefreshInterval(SDL_Window* w) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(w);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

}  // namespace

int SdlRunner::Run(Engine& engine, UiSystem& ui, const SdlRunOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first click on the window counts
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("No window can be opened ({}); run with --headless where there is no display", SDL_GetError());
        return 1;
    }
    Window win;
    win.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win.window) {
        Log::Error("The window could not be created: {}", SDL_GetError());
        return 1;
    }
    win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
    if (!win.renderer) {
        Log::Error("No renderer for the window: {}", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(win.renderer, &info) == 0) Log::Info("Renderer: {}", info.name);

    SdlFonts fonts(options.assetRoot);
    SdlRenderDevice device(win.renderer, fonts);
    ui.SetFonts(fonts.ok() ? &fonts : nullptr);
    SdlEventTranslator translator;
    auto* audio = dynamic_cast<SdlAudioManager*>(engine.GetService<AudioManager>());
    SDL_StartTextInput();

    auto updateSizes = [&] {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(win.window, &ww, &wh);
        if (SDL_GetRendererOutputSize(win.renderer, &pw, &ph) != 0 || pw <= 0) pw = ww, ph = wh;
        translator.SetSizes(ww, wh, pw, ph);
        ui.camera().SetScreenSize(pw, ph);
    };
    updateSizes();

    using Clock = std::chrono::steady_clock;
    double interval = RefreshInterval(win.window);
    auto last = Clock::now();
    bool running = true, paused = false, focused = true, minimised = false;
    std::int64_t frame = 0;
    auto setPaused = [&](bool p) {
        if (p == paused) return;
        paused = p;
        if (p) ui.input().ReleaseAll();  // their up events go to whoever has focus now
        engine.SendApplicationPause(p);
    };

    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                running = false;
            } else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: running = false; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; setPaused(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; setPaused(minimised); break;
                    case SDL_WINDOWEVENT_MINIMIZED: case SDL_WINDOWEVENT_HIDDEN: minimised = true; setPaused(true); break;
                    case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_SHOWN:
                        minimised = false;
                        setPaused(!focused);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: updateSizes(); interval = RefreshInterval(win.window); break;
                    default: break;
                }
            } else if (auto ev = translator.Translate(e)) {
                ui.input().Post(std::move(*ev));
            }
        }
        if (!running) break;

        auto now = Clock::now();
        double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.25);
        last = now;
        engine.RunFrame(dt);
        if (audio) audio->Pump();
        if (minimised) {
            SDL_Delay(16);  // nothing is shown; do not spin
        } else {
            ui.Render(device, options.clear);
            SDL_RenderPresent(win.renderer);
            if (frame == 0) ReportFirstFrame();
        }
        ++frame;
        if ((options.frames >= 0 && frame >= options.frames) || engine.quitRequested()) running = false;
        // Where vsync does not hold (software renderers, some X servers) keep to the refresh rate.
        double spent = std::chrono::duration<double>(Clock::now() - now).count();
        if (running && spent < interval * 0.9) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }

    engine.SendApplicationQuit();
    if (auto* settings = engine.GetService<SettingsStore>()) settings->Save();

    int code = 0;
    if (!options.screenshot.empty()) {
        // The state after the last frame, drawn once more and read back before any present.
        ui.Render(device, options.clear);
        Picture shot = device.ReadPixels();
        std::string error;
        if (shot.empty() || !shot.SavePng(options.screenshot, &error)) {
            Log::Error("Screenshot '{}' not written: {}", options.screenshot.string(), error.empty() ? "no pixels" : error);
            code = 1;
        } else {
            Log::Info("Screenshot written: {} ({} x {})", options.screenshot.string(), shot.width(), shot.height());
        }
    }
    SDL_StopTextInput();
    ui.SetFonts(nullptr);
    return code;
}

}  // namespace engine
