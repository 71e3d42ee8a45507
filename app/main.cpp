// kestrune: the game program. Parses the command line, installs the platform services and runs
// the main loop (headless for now; the window comes with the SDL backend).
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <memory>

#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AudioManager.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Localization.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"

namespace {

void BuildPlaceholder(engine::Scene& scene) {
    engine::Node* panel = scene.root()->AddChild("Panel");
    panel->sizeDelta = {600, 300};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Kestrune Tiles"};
    bool headless = false;
    long long frames = -1;
    std::string scene = "Placeholder";
    std::string dataDir;
    long long seed = -1;
    cli.add_flag("--headless", headless, "Run without a window (fixed 1/60 s steps)");
    cli.add_option("--frames", frames, "Quit after this many frames");
    cli.add_option("--scene", scene, "Scene to open first");
    cli.add_option("--data-dir", dataDir, "Folder for saved data (default: the XDG data folder)");
    cli.add_option("--seed", seed, "Seed of the shared random generator, for reproducible runs");
    CLI11_PARSE(cli, argc, argv);

    if (seed >= 0) engine::Random::Seed(static_cast<std::uint32_t>(seed));
    else engine::Random::SeedFromDevice();

    std::filesystem::path dir = dataDir.empty() ? engine::DefaultDataDirectory() : std::filesystem::path(dataDir);
    engine::JsonFileSettingsStore settings(dir / "settings.json");
    engine::RecordingAudioManager audio;
    engine::DesktopUrlOpener urls;
    engine::CsvLocalization localization;
    engine::DeviceInfo device = engine::DeviceInfo::Desktop();

    engine::Engine eng;
    eng.SetService<engine::SettingsStore>(&settings);
    eng.SetService<engine::AudioManager>(&audio);
    eng.SetService<engine::UrlOpener>(&urls);
    eng.SetService<engine::Localization>(&localization);
    eng.SetService<engine::DeviceInfo>(&device);
    eng.RegisterScene("Placeholder", BuildPlaceholder);
    if (!eng.LoadScene(scene)) return 2;

    (void)headless;
    std::int64_t ran = engine::HeadlessRunner::Run(eng, frames);
    eng.SendApplicationQuit();
    settings.Save();
    engine::Log::Info("Ran {} frames", ran);
    return EXIT_SUCCESS;
}
