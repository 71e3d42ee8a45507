#include "engine/testing/Harness.h"

#include "engine/core/Random.h"

namespace engine::test {

Harness::Harness(std::uint32_t seed) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Random::Seed(seed);
    engine_ = std::make_unique<Engine>();
    engine_->SetService<SettingsStore>(&settings_);
    engine_->SetService<AudioManager>(&audio_);
    engine_->SetService<UrlOpener>(&urls_);
    engine_->SetService<Localization>(&localization_);
    engine_->SetService<DeviceInfo>(&device_);
}

Harness::~Harness() { engine_.reset(); }

Scene& Harness::BuildScene(const std::string& name, SceneBuilder builder) {
    engine_->RegisterScene(name, std::move(builder));
    engine_->LoadScene(name);
    return *engine_->activeScene();
}

Scene* Harness::LoadScene(const std::string& name) {
    engine_->LoadScene(name);
    return engine_->activeScene();
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrame(kDt);
}

void Harness::Advance(double seconds) {
    double end = engine_->time().realtime + seconds - 1e-9;
    while (engine_->time().realtime < end) engine_->RunFrame(kDt);
}

bool Harness::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine_->RunFrame(kDt);
    }
    return pred();
}

void Harness::Seed(std::uint32_t seed) { Random::Seed(seed); }

}  // namespace engine::test
