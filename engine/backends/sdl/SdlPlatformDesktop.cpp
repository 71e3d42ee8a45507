// The desktop side of SdlPlatform: a plain loop, the sound-device probe, and the start-up
// benchmark's first-frame pipe. Files are durable once the settings store has renamed them.
#include "engine/backends/sdl/SdlPlatform.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine::SdlPlatform {

void RunMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {}
    finish();
}

bool PacesFrames() { return false; }

bool MaySoundDeviceExist() {
    // A driver the user chose is always tried; otherwise only where something can answer.
    std::error_code ec;
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
    if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        std::filesystem::path r(run);
        if (std::filesystem::exists(r / "pulse" / "native", ec) || std::filesystem::exists(r / "pipewire-0", ec))
            return true;
    }
    return false;
}

void ReportFirstFrame() {
    // The start-up benchmark hands us a pipe in $KESTRUNE_FIRST_FRAME_FD and times the first
    // present by the byte written to it.
    const char* fd = std::getenv("KESTRUNE_FIRST_FRAME_FD");
    if (!fd || !*fd) return;
    int n = std::atoi(fd);
    if (n <= 2) return;
    [[maybe_unused]] ssize_t w = ::write(n, "1", 1);
    ::close(n);
}

void FramePresented(const DrawList&) {}

void Attach(Engine&, std::function<void()>) {}
void AfterFrame(Engine&) {}

}  // namespace engine::SdlPlatform
