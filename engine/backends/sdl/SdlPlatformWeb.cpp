// The browser side of SdlPlatform. Frames come from the browser's animation clock
// (emscripten_set_main_loop, no ASYNCIFY); a sound device always exists (the Web Audio context,
// resumed by the first tap); the first frame is reported to the page, which hides its loading
// bar. Saves live in IndexedDB: the page mounts it at the data folder and loads it before the
// game starts (web/pre.js); here every change of the settings file, and the page being hidden,
// writes it back.
#include "engine/backends/sdl/SdlPlatform.h"

#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/platform/SettingsStore.h"

namespace engine::SdlPlatform {
namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> finish;
};
Loop* gLoop = nullptr;  // the page's one game; lives as long as the page

void Tick(void*) {
    if (gLoop->frame()) return;
    emscripten_cancel_main_loop();
    gLoop->finish();
}

struct SaveWatch {
    Engine* engine = nullptr;
    std::function<void()> hidden;
    std::filesystem::file_time_type lastWrite{};
    bool seen = false;
};
SaveWatch gSaves;

// Writes the in-memory files back to IndexedDB when the settings file changed since last time.
void SyncIfChanged(bool force) {
    if (!gSaves.engine) return;
    auto* store = dynamic_cast<JsonFileSettingsStore*>(gSaves.engine->GetService<SettingsStore>());
    if (!store) return;
    std::error_code ec;
    auto t = std::filesystem::last_write_time(store->file(), ec);
    if (ec) return;
    if (!force && gSaves.seen && t == gSaves.lastWrite) return;
    gSaves.lastWrite = t;
    gSaves.seen = true;
    EM_ASM({
        if (Module.kestruneSyncSaves) Module.kestruneSyncSaves();
    });
}

}  // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    gLoop = new Loop{std::move(frame), std::move(finish)};
    // 0 fps: the display's own rate. Simulating an endless loop leaves main's objects alive.
    emscripten_set_main_loop_arg(&Tick, nullptr, 0, 1);
}

bool MaySoundDeviceExist() { return true; }

void ReportFirstFrame() {
    EM_ASM({
        if (Module.kestruneFirstFrame) Module.kestruneFirstFrame();
    });
}

void WatchSaves(Engine& engine, std::function<void()> hidden) {
    gSaves.engine = &engine;
    gSaves.hidden = std::move(hidden);
    SyncIfChanged(false);  // remember the loaded file's time; nothing to write yet
}

void AfterFrame(Engine&) { SyncIfChanged(false); }

}  // namespace engine::SdlPlatform

// Called by the page on visibilitychange (hidden) and pagehide: the game is going away as an app
// goes to the background, so it saves, and the files go to IndexedDB at once.
extern "C" EMSCRIPTEN_KEEPALIVE void kestrune_page_hidden() {
    using namespace engine::SdlPlatform;
    if (gSaves.hidden) gSaves.hidden();
    SyncIfChanged(true);
}
