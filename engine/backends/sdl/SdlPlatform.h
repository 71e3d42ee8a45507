// What differs between the desktop and the browser under the SDL backend, in one small contract
// with one file per platform (SdlPlatformDesktop.cpp, SdlPlatformWeb.cpp; CMake picks one):
// who drives the frames, whether a sound device may exist, where the first frame is reported,
// and how saved files are made durable.
#pragma once

#include <functional>

namespace engine {

class Engine;

namespace SdlPlatform {

// Runs `frame` until it returns false, then `finish`. The desktop loops here and returns; the
// browser hands both to its own frame clock and this call never returns (the page lives on).
void RunMainLoop(std::function<bool()> frame, std::function<void()> finish);

// Whether looking for a sound device is worth its cost (SDL's probing of absent sound servers
// and cards takes ~100 ms); false sends the audio manager straight to the dummy driver.
[[nodiscard]] bool MaySoundDeviceExist();

// Called once, after the first frame is presented.
void ReportFirstFrame();

// Called after every frame and when the page or the application goes away: makes files the
// settings store wrote durable where the platform needs a step for it (the browser's
// IndexedDB); `hidden` is called by the platform when the page is being hidden or closed.
void WatchSaves(Engine& engine, std::function<void()> hidden);
void AfterFrame(Engine& engine);

}  // namespace SdlPlatform
}  // namespace engine
