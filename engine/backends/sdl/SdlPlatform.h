// What differs between the desktop and the browser under the SDL backend, in one small contract
// with one file per platform (SdlPlatformDesktop.cpp, SdlPlatformWeb.cpp; CMake picks one):
// who drives and paces the frames, whether a sound device may exist, where the first frame is
// reported, files that arrive later, and how saved files are made durable.
#pragma once

#include <functional>

namespace engine {

class DrawList;
class Engine;

namespace SdlPlatform {

// Runs `frame` until it returns false, then `finish`. The desktop loops here and returns; the
// browser hands both to its own frame clock and this call never returns (the page lives on).
void RunMainLoop(std::function<bool()> frame, std::function<void()> finish);

// Whether the platform paces the frames itself (the browser calls one per animation frame of the
// display, and none while the page is hidden): the runner then never sleeps or waits for events
// between frames. There a sleep is a spin that holds the page's one thread.
[[nodiscard]] bool PacesFrames();

// Whether looking for a sound device is worth its cost (SDL's probing of absent sound servers
// and cards takes ~100 ms); false sends the audio manager straight to the dummy driver.
[[nodiscard]] bool MaySoundDeviceExist();

// Called once, after the first frame is presented.
void ReportFirstFrame();
// Called after every presented frame: the browser's page keeps its loading screen up until the
// first frame the player sees (a picture of the game, not only fills; none of its pictures
// still on its way) and hides it then.
void FramePresented(const DrawList& frame);

// Called once before the window opens: installs what the platform adds to the engine (the
// browser's files that arrive later, DeferredFiles) and watches the saves. `hidden` is called
// by the platform when the page is being hidden or closed, or hands the game to another tab.
// AfterFrame, called after every frame, makes files the settings store wrote durable where the
// platform needs a step for it (the browser's IndexedDB).
void Attach(Engine& engine, std::function<void()> hidden);
void AfterFrame(Engine& engine);

}  // namespace SdlPlatform
}  // namespace engine
