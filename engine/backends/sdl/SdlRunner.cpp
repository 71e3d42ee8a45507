#include "engine/backends/sdl/SdlRunner.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/backends/sdl/SdlAudioManager.h"
#include "engine/backends/sdl/SdlCallTrace.h"
#include "engine/backends/sdl/SdlEventTranslator.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/backends/sdl/SdlWindowGuard.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameFigures.h"
#include "engine/core/Log.h"
#include "engine/picture/Picture.h"
#include "engine/platform/ScreenSaver.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/FontSizesInUse.h"
#include "engine/ui/InputState.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// StartVideo's connection, not yet taken over by a window run.
bool g_videoStarted = false;

// The hints that change how SDL draws, which a recording of the game's calls carries along.
constexpr const char* kDrawingHints[] = {SDL_HINT_RENDER_SCALE_QUALITY, SDL_HINT_FRAMEBUFFER_ACCELERATION};

bool InitVideo() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first click on the window counts
    // SDL holds the screensaver off for as long as video runs; the game asks only while a
    // level is played (ScreenSaver).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    // Pads are welcome, not needed: a system without the joystick subsystem plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning("Game pads are not available: {}", SDL_GetError());
    // SDL's software renderer draws into the window's surface, which SDL on X11 otherwise keeps
    // as a texture of an OpenGL renderer made for the purpose: every present uploaded the whole
    // frame and drew it again through the GL driver (on Mesa's llvmpipe, fifteen threads
    // drawing one quad), which made a frame 25 % slower and doubled its CPU time. X11 shows the
    // surface itself (shared memory). Other systems (Wayland) have no surface but the texture.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string_view(driver) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return true;
}

using Clock = std::chrono::steady_clock;

double ProcessCpuMs() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double RefreshInterval(SDL_Window* w) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(w);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

struct Placement {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = 0, height = 0;
    bool fullscreen = false;
};

// The remembered placement, if it is readable and still lies on a display (a monitor that was
// unplugged must not leave the window out of sight).
bool ReadPlacement(const SettingsStore* settings, Placement& p) {
    if (!settings || !settings->HasKey(SdlRunner::kPlacementKey)) return false;
    std::string s = settings->GetString(SdlRunner::kPlacementKey);
    int x = 0, y = 0, w = 0, h = 0, f = 0;
    if (std::sscanf(s.c_str(), "%d,%d,%d,%d,%d", &x, &y, &w, &h, &f) != 5) return false;
    if (w < 100 || h < 100 || w > 16384 || h > 16384) return false;
    p.width = w;
    p.height = h;
    p.fullscreen = f != 0;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(d, &b) == 0 && x + w / 2 >= b.x && x + w / 2 < b.x + b.w && y >= b.y &&
            y < b.y + b.h) {
            p.x = x;
            p.y = y;
            break;
        }
    }
    return true;
}

// Runs the caller's preparation on another thread while the window's renderer is made, and
// hands back whatever it threw. Where no thread can be had (or in the browser, whose workers
// belong to the services) the preparation runs here instead, before the renderer.
class BesideRenderer {
public:
    explicit BesideRenderer(std::function<void()> work) : work_(std::move(work)) {
        if (!work_) return;
#ifndef __EMSCRIPTEN__
        PadThreadHeaps();
        try {
            thread_ = std::thread([this] { Run(); });
            return;
        } catch (const std::system_error&) {}
#endif
        Run();
    }
    ~BesideRenderer() {
        if (thread_.joinable()) thread_.join();
    }
    BesideRenderer(const BesideRenderer&) = delete;
    BesideRenderer& operator=(const BesideRenderer&) = delete;

    // Waits for the preparation and rethrows what it threw.
    void Finish() {
        if (thread_.joinable()) thread_.join();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    // A new thread's malloc heap otherwise grows a page at a time, and each growth (an
    // mprotect) takes the address-space lock that every page fault of the GL driver's loading
    // waits on: the preparation's ~400 of them made the renderer about 4 ms slower to make. The
    // padding is address space (only pages in use become memory); a heap also keeps up to that
    // much of what is freed at its top instead of handing it back at once.
    static void PadThreadHeaps() {
#ifdef __GLIBC__
        static std::once_flag once;
        std::call_once(once, [] { (void)mallopt(M_TOP_PAD, 8 << 20); });
#endif
    }

    void Run() {
        try {
            work_();
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    std::function<void()> work_;
    std::exception_ptr failure_;
    std::thread thread_;
};

// Everything one window run needs between frames. It lives on the heap: in the browser the
// frames are called by the page after Run's own stack frame is gone.
class Session {
public:
    Session(Engine& engine, UiSystem& ui, const SdlRunOptions& options) : engine_(engine), ui_(ui), options_(options) {}
    ~Session() {
        // A window destroyed from outside cannot be destroyed again: X would answer BadWindow
        // and Xlib end the process with an error. The process is ending; it takes both along.
        if (SdlWindowGuard::WindowLost()) return;
        if (cursorHidden_) (void)SDL_ShowCursor(SDL_ENABLE);  // the next window of this process
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        translator_.ClosePads();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Open();
    bool Frame();
    int Finish();
    void Pause(bool p);

private:
    void UpdateSizes();
    void HandleWindowEvent(const SDL_WindowEvent& w);
    bool IsFullscreenToggle(const SDL_Event& e) const;
    void ToggleFullscreen();
    void CheckFullscreen();
    void RememberPlacement();
    void NoteWindowedPlacement();
    bool FinishBenchmark();
    void SetIcon();
    void ApplyScreenSaver();
    void OpenFontsAhead();
    void ShowPointerOrFocus();

    Engine& engine_;
    UiSystem& ui_;
    SdlRunOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlFonts> fonts_;
    std::unique_ptr<SdlRenderDevice> device_;
    SdlEventTranslator translator_;
    SdlAudioManager* audio_ = nullptr;
    DrawList frameList_;

    double interval_ = 1.0 / 60.0;
    Clock::time_point last_;
    bool paused_ = false, focused_ = true, minimised_ = false;
    bool forceDraw_ = true;  // the window's contents are not the last frame (first, exposed, resized)
    bool drewLast_ = true;
    bool presentedOnce_ = false;
    bool firstFrameReady_ = false;  // frame 1 ran and frameList_ holds its drawing
    bool firstFrameStale_ = false;  // ... but at another size than the renderer's
    std::uint64_t shown_ = 0;       // digest of the frame on screen
    std::int64_t frame_ = 0, drawn_ = 0;
    Placement windowed_;  // the placement to remember while in full screen
    bool fullscreen_ = false;
    bool checkFullscreen_ = false;  // a switch to full screen, to be checked once settled
    Clock::time_point settleUntil_{};
    static constexpr int kStillTicksBeforeHalving = 30;
    int stillTicks_ = 0;  // ticks looked at in a row whose recording was the frame on screen
    // --benchmark
    FrameFigures figures_;
    std::unique_ptr<SdlCallTrace> trace_;
    double cpuAtFirstCounted_ = 0;
    ScreenSaver screenSaver_;
    bool screenSaverHeldOff_ = false;  // what SDL was last told
    // The screen whose fonts were opened ahead: its scene and the canvas's scale then.
    const Scene* fontsOpenedFor_ = nullptr;
    float fontsOpenedAtScale_ = 0, fontsOpenedAtTextScale_ = 0;
    bool cursorHidden_ = false;  // likewise: the keys' focus shows instead of the pointer
};

bool Session::Open() {
    // The session's destructor ends the connection, whoever made it.
    const bool started = std::exchange(g_videoStarted, false);
    if (!started && !InitVideo()) {
        Log::Error("No window can be opened ({}); run with --headless where there is no display", SDL_GetError());
        return false;
    }
    auto* settings = engine_.GetService<SettingsStore>();
    Placement p;
    p.width = options_.width;
    p.height = options_.height;
    if (!options_.sizeGiven) (void)ReadPlacement(settings, p);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options_.title.c_str(), p.x, p.y, p.width, p.height, flags);
    if (!window_) {
        Log::Error("The window could not be created: {}", SDL_GetError());
        return false;
    }
    NoteWindowedPlacement();
    SetIcon();
    if (p.fullscreen) ToggleFullscreen();
    // Installed before the preparing thread builds the first scene, whose components may ask.
    engine_.SetService<ScreenSaver>(&screenSaver_);
    // The first frame needs the fonts (texts are measured as they are laid out) and the window's
    // size, not the renderer.
    fonts_ = std::make_unique<SdlFonts>(options_.assetRoot);
    // SDL_ttf is loaded at the first text, on the preparing thread; where it cannot be, the
    // fonts answer with the bitmap font's metrics.
    ui_.SetFonts(fonts_.get());
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    ui_.camera().SetScreenSize(pw, ph);
    // Its pictures are decoded and its texts rendered there too (they cost most of the replay).
    SdlFramePrerender frameAhead(*fonts_);
    {
        // Making the renderer (the GL driver's set-up) is most of what opening a window costs,
        // and it needs none of the game: the first scene is built, its first frame run and
        // recorded and that frame's texts rendered meanwhile on a thread of their own. Nothing
        // here touches the engine, the UI or the fonts until that is done.
        BesideRenderer beside([this, &frameAhead] {
            if (options_.prepare) options_.prepare();
            engine_.RunFrame(0);
            ui_.Render(frameList_, options_.clear);
            frameList_.Replay(frameAhead);
            firstFrameReady_ = true;
        });
        const Uint32 sync = options_.benchmark ? 0 : SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        beside.Finish();
    }
    if (!renderer_) {
        Log::Error("No renderer for the window: {}", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) Log::Info("Renderer: {}", info.name);
    SdlWindowGuard::Install(window_);

    device_ = std::make_unique<SdlRenderDevice>(renderer_, *fonts_);
    device_->Adopt(frameAhead);
    if (options_.benchmark && !options_.recordCalls.empty()) {
        trace_ = std::make_unique<SdlCallTrace>();
        trace_->NoteHints(kDrawingHints, std::size(kDrawingHints));
        device_->SetTrace(trace_.get());
    }
    audio_ = dynamic_cast<SdlAudioManager*>(engine_.GetService<AudioManager>());
    SDL_StartTextInput();
    UpdateSizes();
    // Where the renderer draws at another size than the window reported (some high-density
    // set-ups), the first frame is recorded again at the renderer's size.
    firstFrameStale_ = ui_.camera().screenWidth() != pw || ui_.camera().screenHeight() != ph;
    interval_ = RefreshInterval(window_);
    if (options_.benchmark && options_.frames > SdlRunner::kBenchmarkWarmUpFrames)
        figures_.Reserve(static_cast<std::size_t>(std::min<std::int64_t>(options_.frames, 1 << 24)));
    last_ = Clock::now();
    return true;
}

// The window's icon (X11's _NET_WM_ICON) is the shipped picture the desktop icons are made from.
void Session::SetIcon() {
    if (options_.icon.empty()) return;
    auto loaded = Picture::LoadPng(options_.icon);
    if (!loaded.ok()) {
        Log::Warning("The window has no icon: {}", loaded.error);
        return;
    }
    const Picture& pic = loaded.picture;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pic.width(), pic.height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning("The window has no icon: {}", SDL_GetError());
        return;
    }
    // Pictures keep their rows bottom first; a surface's first row is the top.
    for (int y = 0; y < pic.height(); ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < pic.width(); ++x) {
            Rgba8 c = pic.GetPixel(x, pic.height() - 1 - y);
            row[4 * x] = c.r, row[4 * x + 1] = c.g, row[4 * x + 2] = c.b, row[4 * x + 3] = c.a;
        }
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void Session::ApplyScreenSaver() {
    // Only while the player can see the game: a window in the background never holds it off.
    const bool want = screenSaver_.heldOff() && focused_ && !minimised_;
    if (want == screenSaverHeldOff_) return;
    screenSaverHeldOff_ = want;
    if (want) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void Session::ShowPointerOrFocus() {
    // The device used last is the one shown: the keys' (or the pad's) ring, or the pointer.
    const bool hide = ui_.focus().showing();
    if (hide == cursorHidden_) return;
    cursorHidden_ = hide;
    (void)SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

void Session::UpdateSizes() {
    // Drawn at the renderer's pixel size, so a high-density screen gets sharp text and edges.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || pw <= 0) pw = ww, ph = wh;
    translator_.SetSizes(ww, wh, pw, ph);
    ui_.camera().SetScreenSize(pw, ph);
    forceDraw_ = true;
}

void Session::Pause(bool p) {
    if (p == paused_) return;
    paused_ = p;
    if (p) ui_.input().ReleaseAll();  // their up events go to whoever has focus now
    engine_.SendApplicationPause(p);
}

void Session::HandleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            Pause(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            Pause(minimised_);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Only while it still is: making a GL renderer remakes the window it is given
            // (hidden, then shown again), which is no player going away.
            if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) break;
            minimised_ = true;
            Pause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            forceDraw_ = true;
            Pause(!focused_);
            break;
        case SDL_WINDOWEVENT_EXPOSED: forceDraw_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateSizes();
            interval_ = RefreshInterval(window_);
            NoteWindowedPlacement();
            break;
        case SDL_WINDOWEVENT_MOVED: NoteWindowedPlacement(); break;
        default: break;
    }
}

bool Session::IsFullscreenToggle(const SDL_Event& e) const {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

// The placement the next run opens with: kept up to date while the window is an ordinary one
// (not full screen, not minimised), so it is known even when the window is gone at the end.
void Session::NoteWindowedPlacement() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (fullscreen_ || (flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) return;
    // The size and move events of a switch to or from full screen arrive late; they are not
    // the player's placement.
    if (Clock::now() < settleUntil_) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

void Session::ToggleFullscreen() {
    bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!on) NoteWindowedPlacement();
    if (SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning("Full screen could not be switched: {}", SDL_GetError());
    } else {
        fullscreen_ = !on;
        checkFullscreen_ = fullscreen_;
        settleUntil_ = Clock::now() + std::chrono::milliseconds(500);
        if (on && windowed_.width > 0) {
            // Back to the window the player had.
            SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
            if (windowed_.x != SDL_WINDOWPOS_CENTERED) SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
    }
    forceDraw_ = true;
}

// SDL reports a switch to full screen as done once it has asked for it; where no window manager
// carries it out (a bare X server) the window keeps its size and shows nothing. Once the switch
// has settled, a window that does not cover its display goes back to the window it was, and the
// mode remembered is the one the player sees.
void Session::CheckFullscreen() {
    if (!checkFullscreen_ || Clock::now() < settleUntil_) return;
    checkFullscreen_ = false;
    SDL_Rect screen{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return;
    int w = 0, h = 0;
    if (!SdlWindowGuard::ServerWindowSize(window_, w, h) || (w >= screen.w && h >= screen.h)) return;
    Log::Warning("Full screen did not take ({}x{} on a {}x{} screen; no window manager?): staying in the window", w, h,
                 screen.w, screen.h);
    SDL_SetWindowFullscreen(window_, 0);
    fullscreen_ = false;
    settleUntil_ = Clock::now() + std::chrono::milliseconds(500);
    if (windowed_.width > 0) SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    forceDraw_ = true;
}

void Session::RememberPlacement() {
    auto* settings = engine_.GetService<SettingsStore>();
    if (!settings || !window_) return;
    if (!SdlWindowGuard::WindowLost()) NoteWindowedPlacement();
    Placement p = windowed_;
    p.fullscreen = fullscreen_;
    if (p.x == SDL_WINDOWPOS_CENTERED || p.y == SDL_WINDOWPOS_CENTERED) return;
    settings->SetString(SdlRunner::kPlacementKey,
                        fmt::format("{},{},{},{},{}", p.x, p.y, p.width, p.height, p.fullscreen ? 1 : 0));
}

bool Session::Frame() {
    const auto frameStart = Clock::now();
    const bool counted = options_.benchmark && frame_ >= SdlRunner::kBenchmarkWarmUpFrames;
    const std::int64_t allocationsBefore = options_.threadAllocations ? options_.threadAllocations() : -1;
    if (counted && figures_.frames() == 0) cpuAtFirstCounted_ = ProcessCpuMs();
    if (trace_) trace_->SetRecording(counted);
    // A still screen sleeps until something happens or the display's next tick is due (the
    // game's clocks, delayed calls and routines still run every tick).
    SDL_Event e;
    bool have = false;
    if (!drewLast_ && !options_.benchmark && !SdlPlatform::PacesFrames()) {
        double left = interval_ - std::chrono::duration<double>(Clock::now() - last_).count();
        int ms = std::max(0, static_cast<int>(left * 1000));
        have = SDL_WaitEventTimeout(&e, ms) == 1;
    } else {
        have = SDL_PollEvent(&e) == 1;
    }
    bool running = true;
    // The window manager's close comes as a window event and, for the last window, SDL_QUIT as
    // well: one question for both. The game may hold it back (the editor asks about unsaved
    // changes first, then asks the engine to quit).
    bool closeAsked = false;
    auto askToClose = [&] {
        if (!std::exchange(closeAsked, true) && engine_.SendApplicationWantsToQuit()) running = false;
    };
    const bool anyEvent = have;
    for (; have; have = SDL_PollEvent(&e) == 1) {
        if (e.type == SDL_QUIT) {
            askToClose();
        } else if (e.type == SDL_WINDOWEVENT) {
            // A window of an earlier run in this process (kept to the end of the process, see
            // Run) is not ours: its focus and visibility are not the player's.
            if (e.window.windowID != SDL_GetWindowID(window_)) continue;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) askToClose();
            else HandleWindowEvent(e.window);
        } else if (IsFullscreenToggle(e)) {
            ToggleFullscreen();
        } else if (auto ev = translator_.Translate(e)) {
            ui_.input().Post(std::move(*ev));
        }
    }
    CheckFullscreen();
    if (SdlWindowGuard::WindowLost()) {
        Log::Error("The window was closed from outside; saving and quitting");
        running = false;
    }
    if (!running) return false;

    auto now = Clock::now();
    double dt = std::clamp(std::chrono::duration<double>(now - last_).count(), 0.0, 0.25);
    if (options_.benchmark) dt = 1.0 / 60.0, forceDraw_ = true;
    last_ = now;
    // The first frame was run and recorded while the renderer was being made.
    const bool prepared = std::exchange(firstFrameReady_, false);
    if (options_.benchmark && options_.benchmarkInput) options_.benchmarkInput(frame_);
    if (!prepared) engine_.RunFrame(dt);
    ShowPointerOrFocus();
    if (audio_) audio_->Pump();
    ApplyScreenSaver();
    SdlPlatform::AfterFrame(engine_);
    drewLast_ = false;
    if (minimised_) {
        if (!SdlPlatform::PacesFrames()) SDL_Delay(16);  // nothing is shown; do not spin
    } else {
        // A screen still for half a second is looked at (walked and recorded) every other tick;
        // its engine frames still run every tick, and an event is looked at at once, so only a
        // change that a timer starts may show a tick late.
        const bool look = prepared
                              ? firstFrameStale_
                              : forceDraw_ || anyEvent || stillTicks_ < kStillTicksBeforeHalving || frame_ % 2 == 0;
        if (look) ui_.Render(frameList_, options_.clear);
        if (prepared) stillTicks_ = 0;
        else if (look) stillTicks_ = frameList_.digest() == shown_ ? stillTicks_ + 1 : 0;
        if (forceDraw_ || frameList_.digest() != shown_) {
            frameList_.Replay(*device_);
            SDL_RenderPresent(renderer_);
            SdlPlatform::FramePresented(frameList_);
            shown_ = frameList_.digest();
            forceDraw_ = false;
            drewLast_ = true;
            ++drawn_;
            if (!presentedOnce_) {
                presentedOnce_ = true;
                SdlPlatform::ReportFirstFrame();
            }
        }
    }
    // After the present: what the frame left to do (the player's record written when it
    // changed) does not hold the frame back from the screen.
    engine_.RunAfterPresent();
    ++frame_;
    if (counted) {
        const std::int64_t allocations =
            options_.threadAllocations ? options_.threadAllocations() - allocationsBefore : -1;
        figures_.Add(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count(), allocations);
    }
    if ((options_.frames >= 0 && frame_ >= options_.frames) || engine_.quitRequested()) return false;
    OpenFontsAhead();
    if (drewLast_ && !options_.benchmark && !SdlPlatform::PacesFrames()) {
        // Where vsync does not hold (software renderers, some X servers) keep to the refresh rate.
        double spent = std::chrono::duration<double>(Clock::now() - now).count();
        if (spent < interval_ * 0.9) SDL_Delay(static_cast<Uint32>((interval_ - spent) * 1000));
    }
    return true;
}

// Once a screen is shown (a new scene, the window at another scale, another text scale), every font face its
// texts may be drawn or measured with is opened at every size they may ask for, hidden popups
// and zooming steps included, so the frames of play open none. After the present, and only
// when the run goes on: the first frame, and a run of one frame, do not wait for it.
void Session::OpenFontsAhead() {
    const Scene* scene = engine_.activeScene();
    const float scale = ui_.camera().canvasScale(), textScale = ui_.textScale();
    if (!fonts_ || (scene == fontsOpenedFor_ && scale == fontsOpenedAtScale_ && textScale == fontsOpenedAtTextScale_))
        return;
    fontsOpenedFor_ = scene;
    fontsOpenedAtScale_ = scale;
    fontsOpenedAtTextScale_ = textScale;
    FontSizesInUse sizes;
    sizes.AddScene(engine_, scale, textScale);
    fonts_->OpenAhead(sizes.sizes());
}

bool Session::FinishBenchmark() {
    figures_.SetCpuMs(ProcessCpuMs() - cpuAtFirstCounted_);
    SDL_RendererInfo info;
    const char* name = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "none";
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::string what = fmt::format("renderer {}, window {}x{}", name, w, h);
    if (!options_.benchmarkLabel.empty()) what += ", " + options_.benchmarkLabel;
    if (figures_.frames() == 0)
        Log::Warning("--benchmark counts the frames after the first {}; none were run",
                     SdlRunner::kBenchmarkWarmUpFrames);
    std::printf("%s\n", figures_.Line(what).c_str());
    std::fflush(stdout);
    if (!trace_) return true;
    std::string error;
    if (!trace_->Write(options_.recordCalls, &error)) {
        Log::Error("The SDL calls were not written: {}", error);
        return false;
    }
    Log::Info("SDL calls of {} frames written: {}", trace_->frames(), options_.recordCalls.string());
    return true;
}

int Session::Finish() {
    Log::Info("{} frames run, {} of them drawn", frame_, drawn_);
    const bool benchmarkWritten = !options_.benchmark || FinishBenchmark();
    RememberPlacement();
    // The game saves its record when it quits; the store is saved here only when nobody did
    // after the placement was noted (each save syncs the file and its folder to disk).
    auto* settings = engine_.GetService<SettingsStore>();
    auto* counted = dynamic_cast<MemorySettingsStore*>(settings);
    const int savesBefore = counted ? counted->saveCount() : 0;
    engine_.SendApplicationQuit();
    if (settings && (!counted || counted->saveCount() == savesBefore)) settings->Save();
    if (audio_) audio_->LeaveDeviceOpenAtExit();
    screenSaver_.HoldOff(false);
    ApplyScreenSaver();
    engine_.SetService<ScreenSaver>(nullptr);

    // A window taken away from outside is no quit the player asked for.
    int code = SdlWindowGuard::WindowLost() ? SdlWindowGuard::kDisplayLostExitCode : (benchmarkWritten ? 0 : 1);
    if (!options_.screenshot.empty() && !SdlWindowGuard::WindowLost()) {
        // The state after the last frame, drawn once more and read back before any present.
        ui_.Render(*device_, options_.clear);
        Picture shot = device_->ReadPixels();
        std::string error;
        if (shot.empty() || !shot.SavePng(options_.screenshot, &error)) {
            Log::Error("Screenshot '{}' not written: {}", options_.screenshot.string(),
                       error.empty() ? "no pixels" : error);
            code = 1;
        } else {
            Log::Info("Screenshot written: {} ({} x {})", options_.screenshot.string(), shot.width(), shot.height());
        }
    }
    SDL_StopTextInput();
    ui_.SetFonts(nullptr);
    return code;
}

}  // namespace

void SdlRunner::StartVideo() {
    if (!g_videoStarted) g_videoStarted = InitVideo();
}

bool SdlRunner::ScreenSaverHeldOff() { return SDL_IsScreenSaverEnabled() == SDL_FALSE; }

int SdlRunner::Run(Engine& engine, UiSystem& ui, const SdlRunOptions& options) {
    auto session = std::make_shared<Session>(engine, ui, options);
    // The page being hidden or closed is the browser's "going to the background".
    SdlPlatform::Attach(engine, [session, &engine] {
        session->Pause(true);
        if (auto* settings = engine.GetService<SettingsStore>()) settings->Save();
    });
    try {
        if (!session->Open()) return 1;
    } catch (const std::exception& e) {
        Log::Error("The game could not start: {}", e.what());
        return 1;
    }
    SdlWindowGuard::OnConnectionLost([session] { (void)session->Finish(); });
    auto code = std::make_shared<int>(0);
    SdlPlatform::RunMainLoop(
        [session] {
            try {
                return session->Frame();
            } catch (const std::exception& e) {
                // Hooks catch their own failures; whatever still gets here ends the run through
                // the saving path rather than past it.
                Log::Error("The frame loop failed: {}", e.what());
            } catch (...) {
                Log::Error("The frame loop failed with an unknown exception");
            }
            return false;
        },
        [session, code] { *code = session->Finish(); });
#ifndef __EMSCRIPTEN__
    // The run is over: a connection lost from now on has nothing left to save, and must not
    // reach a session whose engine the caller is about to destroy.
    SdlWindowGuard::OnConnectionLost(nullptr);
#ifndef KESTRUNE_FULL_TEARDOWN
    // The window, renderer and textures are left to the end of the process, which the game
    // ends at once (tearing them down would cost as much as opening them).
    static std::shared_ptr<Session> keptToExit;
    keptToExit = session;
#endif
#endif
    return *code;
}

}  // namespace engine
