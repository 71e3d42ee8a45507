// The headless application every test runs in: one engine with in-memory platform services,
// a fixed 1/60 s step, a seeded random generator and a captured log.
//
//   engine::test::Harness h;
//   h.BuildScene("T", [](engine::Scene& s) { s.root()->AddChild("A")->AddComponent<Foo>(); });
//   h.Step(3);  h.Advance(0.5);
//   EXPECT_TRUE(h.log().Contains("..."));
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioManager.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Localization.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"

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

private:
    ScopedLogCapture capture_;
    MemorySettingsStore settings_;
    RecordingAudioManager audio_;
    RecordingUrlOpener urls_;
    CsvLocalization localization_;
    DeviceInfo device_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine::test
