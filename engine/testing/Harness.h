// The headless application every test runs in: one engine with in-memory platform services,
// a fixed 1/60 s step, a seeded random generator and a captured log.
//
//   engine::test::Harness h;
//   h.BuildScene("T", [](engine::Scene& s) { s.root()->AddChild("A")->AddComponent<Foo>(); });
//   h.Step(3);  h.Advance(0.5);
//   EXPECT_TRUE(h.log().Contains("..."));
//
// It also runs a UI system (input, events, camera on a 1080 x 1920 screen, layouts), so tests
// press nodes through the real input path and draw frames with the software renderer:
//   h.Tap(button->node());  h.PressKey(Key::Escape);  Picture shot = h.RenderToPicture(270, 480);
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/picture/Picture.h"
#include "engine/platform/AudioManager.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Localization.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Key.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {

class Harness {
public:
    static constexpr double kDt = 1.0 / 60.0;

    explicit Harness(std::uint32_t seed = 12345);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *engine_; }
    MemorySettingsStore& settings() { return settings_; }
    RecordingAudioManager& audio() { return audio_; }
    RecordingUrlOpener& urls() { return urls_; }
    CsvLocalization& localization() { return localization_; }
    DeviceInfo& device() { return device_; }
    CaptureLogSink& log() { return capture_.sink(); }

    // Registers `builder` under `name` and loads it now.
    Scene& BuildScene(const std::string& name, SceneBuilder builder);
    // Loads a registered scene now.
    Scene* LoadScene(const std::string& name);
    // Steps `frames` frames of kDt real time each.
    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of real time have passed.
    void Advance(double seconds);
    // Steps until `pred` holds or `maxFrames` pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 6000);
    void Seed(std::uint32_t seed);

    // ---- UI: input through the same path as the window's events, and off-screen frames ----
    UiSystem& ui() { return *ui_; }
    InputState& input();
    Camera& camera();
    // Centre of the node's rect in design space, after laying out.
    [[nodiscard]] Vec2 CenterOf(Node* node);
    // Pointer down at the point (this frame), then up (the next frame): steps two frames.
    void Tap(Node* node, int button = 0);
    void Tap(Vec2 design, int button = 0);
    // Raw pointer events, applied with the next frame (they do not step).
    void PointerDown(Vec2 design, int button = 0);
    void PointerUp(Vec2 design, int button = 0);
    void PointerMove(Vec2 design, int button = 0);
    // Down at `from`, `steps` moves (one frame each) to `to`, up: steps + 2 frames.
    void Drag(Vec2 from, Vec2 to, int steps = 5, int button = 0);
    void Scroll(Vec2 design, float notches);
    // Key events, applied with the next frame; TapKey presses and releases over two frames.
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void TapKey(Key key);
    // Typed text, applied with the next frame.
    void TypeText(const std::string& utf8);
    // Draws the current tree with the software renderer on a screen of the given size
    // (0: the camera's), letterboxed like the window; the camera is left as it was.
    [[nodiscard]] Picture RenderToPicture(int width = 0, int height = 0, Color clear = Color::Black());

private:
    // One frame of kDt as the window runs it: the frame, then what follows its present, and
    // the work it handed to other threads, finished.
    void Frame();
    void PostPointer(int type, Vec2 design, int button);

    ScopedLogCapture capture_;
    MemorySettingsStore settings_;
    RecordingAudioManager audio_;
    RecordingUrlOpener urls_;
    CsvLocalization localization_;
    DeviceInfo device_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<UiSystem> ui_;
};

}  // namespace engine::test
