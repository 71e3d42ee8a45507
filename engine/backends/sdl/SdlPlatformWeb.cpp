// The browser side of SdlPlatform. Frames come from the browser's animation clock
// (emscripten_set_main_loop, no ASYNCIFY), one per display frame and none while the page is
// hidden, so the runner never sleeps (a sleep would spin the page's one thread). A sound device
// always exists (the Web Audio context, resumed by the first tap). The page keeps its loading
// screen up until the first frame the player sees: one that shows a picture of the game, not
// only fills (DrawList::ShowsNoPicture), and has none of its pictures still on its way.
// Later chapters' art and music arrive when first wanted: the page (web/page.js) wrote their
// files as empty placeholders and /web/later.json names them (web/pre.js); a DeferredFiles
// service asks the page for a package, and the page calls kestrune_package_arrived once its
// files are written (or kestrune_package_failed).
// Saves live in IndexedDB: the page mounts it at the data folder and loads it before the game
// starts (web/pre.js); here every change of the settings file, and the page being hidden, writes
// it back. When another tab takes the game over the page calls kestrune_page_stop: the game
// saves, its frames end, and nothing of this tab is written any more.
#include "engine/backends/sdl/SdlPlatform.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DeferredFiles.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/DrawList.h"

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

struct PageState {
    Engine* engine = nullptr;
    std::function<void()> hidden;
    std::filesystem::file_time_type lastWrite{};
    bool seen = false;
    bool stopped = false;  // another tab owns the saves now
    // The first frame the player sees.
    bool shown = false;
    std::uint64_t waits = 0;  // DeferredFiles::waits() at the last present
    bool fetchFailed = false;
};
PageState gPage;
DeferredFiles* gDeferred = nullptr;  // the page's, for as long as the page lives

// Writes the in-memory files back to IndexedDB when the settings file changed since last time.
void SyncIfChanged(bool force) {
    if (!gPage.engine || gPage.stopped) return;
    auto* store = dynamic_cast<JsonFileSettingsStore*>(gPage.engine->GetService<SettingsStore>());
    if (!store) return;
    std::error_code ec;
    auto t = std::filesystem::last_write_time(store->file(), ec);
    if (ec) return;
    if (!force && gPage.seen && t == gPage.lastWrite) return;
    gPage.lastWrite = t;
    gPage.seen = true;
    EM_ASM({
        if (Module.kestruneSyncSaves) Module.kestruneSyncSaves();
    });
}

// The later packages' files, as the page wrote them: [{"package": P, "files": [[path, w, h]]}].
void ReadLaterFiles(DeferredFiles& deferred) {
    std::ifstream in("/web/later.json");
    if (!in) return;
    auto table = nlohmann::json::parse(in, nullptr, false);
    if (!table.is_array()) {
        Log::Error("The page's table of later files cannot be read; those files are drawn as nothing");
        return;
    }
    for (const auto& p : table) {
        const std::string package = p.value("package", "");
        for (const auto& f : p.value("files", nlohmann::json::array()))
            if (f.is_array() && f.size() == 3 && f[0].is_string() && f[1].is_number_integer() &&
                f[2].is_number_integer())
                deferred.Add(f[0].get<std::string>(), package, f[1].get<int>(), f[2].get<int>());
    }
}

}  // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    gLoop = new Loop{std::move(frame), std::move(finish)};
    EM_ASM({ Module.kestruneLooping = true; });
    // 0 fps: the display's own rate. Simulating an endless loop leaves main's objects alive.
    emscripten_set_main_loop_arg(&Tick, nullptr, 0, 1);
}

bool PacesFrames() { return true; }

bool MaySoundDeviceExist() { return true; }

void ReportFirstFrame() {}

void FramePresented(const DrawList& frame) {
    if (gPage.shown) return;
    const std::uint64_t waits = gDeferred ? gDeferred->waits() : 0;
    const bool complete = waits == gPage.waits || gPage.fetchFailed;
    gPage.waits = waits;
    if (!complete || frame.ShowsNoPicture()) return;
    gPage.shown = true;
    EM_ASM({
        if (Module.kestruneFirstFrame) Module.kestruneFirstFrame();
    });
}

void Attach(Engine& engine, std::function<void()> hidden) {
    gPage.engine = &engine;
    gPage.hidden = std::move(hidden);
    if (!gDeferred) {
        gDeferred = new DeferredFiles([](const std::string& package) {
            EM_ASM(
                {
                    if (Module.kestruneFetchPackage) Module.kestruneFetchPackage(UTF8ToString($0));
                },
                package.c_str());
        });
        ReadLaterFiles(*gDeferred);
    }
    if (!gDeferred->empty()) engine.SetService<DeferredFiles>(gDeferred);
    SyncIfChanged(false);  // remember the loaded file's time; nothing to write yet
}

void AfterFrame(Engine&) { SyncIfChanged(false); }

}  // namespace engine::SdlPlatform

using namespace engine::SdlPlatform;

// Called by the page on visibilitychange (hidden) and pagehide: the game is going away as an app
// goes to the background, so it saves, and the files go to IndexedDB at once.
extern "C" EMSCRIPTEN_KEEPALIVE void kestrune_page_hidden() {
    if (gPage.stopped) return;
    if (gPage.hidden) gPage.hidden();
    SyncIfChanged(true);
}

// Called by the page when this tab stops: another tab takes the game over (`save`: the game
// saves first; the page then writes the files back a last time), or the page failed. The frames
// end; nothing is written from here on.
extern "C" EMSCRIPTEN_KEEPALIVE void kestrune_page_stop(int save) {
    if (gPage.stopped) return;
    if (save && gPage.hidden) gPage.hidden();
    gPage.stopped = true;
    emscripten_cancel_main_loop();
}

extern "C" EMSCRIPTEN_KEEPALIVE void kestrune_package_arrived(const char* name) {
    if (gDeferred) gDeferred->Arrived(name);
}

extern "C" EMSCRIPTEN_KEEPALIVE void kestrune_package_failed(const char* name) {
    gPage.fetchFailed = true;  // the loading screen does not wait for it
    if (gDeferred) gDeferred->Failed(name);
}
