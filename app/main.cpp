// kestrune: the game program. Parses the command line, installs the platform services and runs
// the main loop: a window through the SDL backend, or --headless with fixed 1/60 s steps.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/AssetRoot.h"
#include "app/ClearSaveCommand.h"
#include "app/SceneLoader.h"
#include "app/TerminationSignal.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/PlaceholderScene.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/SdlAudioManager.h"
#include "engine/backends/sdl/SdlRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AudioManager.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Localization.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Camera.h"
#include "engine/ui/SoftwareRenderDevice.h"
#include "engine/ui/UiSystem.h"
#include "services/FirebaseInit.h"

namespace {

// Headless runs draw their screenshot with the software renderer at the design size.
int WriteHeadlessScreenshot(engine::UiSystem& ui, const std::string& file) {
    engine::SoftwareRenderDevice device;
    ui.RunLayout();
    ui.Render(device, engine::Color::Rgba8(24, 22, 32));
    std::string error;
    if (!device.picture().SavePng(file, &error)) {
        engine::Log::Error("Screenshot '{}' not written: {}", file, error);
        return EXIT_FAILURE;
    }
    engine::Log::Info("Screenshot written: {}", file);
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Kestrune Tiles"};
    bool headless = false;
    long long frames = -1;
    std::string scene = kestrune::SceneLoader::SceneMainMenu;  // the game starts in the menu
    std::string dataDir;
    std::string screenshot;
    long long seed = -1;
    std::vector<float> safeArea;
    std::string windowSize;
    bool clearSave = false;
    bool assumeYes = false;
    cli.add_flag("--headless", headless, "Run without a window (fixed 1/60 s steps)");
    cli.add_option("--frames", frames, "Quit after this many frames");
    cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame to this file");
    cli.add_option("--scene", scene, "Scene to open first");
    cli.add_option("--data-dir", dataDir, "Folder for saved data (default: the XDG data folder)");
    cli.add_option("--seed", seed, "Seed of the shared random generator, for reproducible runs");
    cli.add_option("--safe-area", safeArea, "Safe area in window pixels: x,y,width,height (y from the bottom)")
        ->delimiter(',')
        ->expected(4);
    cli.add_option("--window", windowSize, "Window size in points, WxH (default: the size of the last run)")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 100 || h < 100 || w > 16384 || h > 16384)
                return std::string("expected WxH with each side 100 ... 16384, e.g. 540x960");
            return std::string();
        });
    cli.add_flag("--clear-save", clearSave, "Delete every saved value (progress, options), then exit");
    cli.add_flag("--yes", assumeYes, "Do not ask for confirmation (with --clear-save)");
    CLI11_PARSE(cli, argc, argv);

    if (seed >= 0) engine::Random::Seed(static_cast<std::uint32_t>(seed));
    else engine::Random::SeedFromDevice();

    // Before anything starts a thread (the catalogue reads its levels on several).
    if (!headless && !clearSave) engine::SdlRunner::StartVideo();

    std::filesystem::path assets = app::FindAssetRoot(argv[0]);
    std::filesystem::path dir = dataDir.empty() ? engine::DefaultDataDirectory() : std::filesystem::path(dataDir);
    engine::JsonFileSettingsStore settings(dir / "settings.json");
    std::unique_ptr<engine::AudioManager> audio;
    if (headless) audio = std::make_unique<engine::RecordingAudioManager>();
    else audio = std::make_unique<engine::SdlAudioManager>(assets / "Assets" / "Sounds");
    engine::DesktopUrlOpener urls;
    engine::CsvLocalization localization;
    // A missing or broken table is logged; texts then show their term keys. Read with the first
    // scene, which is the first to use it.
    auto loadTerms = [&localization, &assets] {
        (void)localization.LoadFromFile((assets / "Assets" / "Localization" / "Terms.csv").string());
    };
    engine::DeviceInfo device = engine::DeviceInfo::Desktop();

    engine::Engine eng;
    eng.SetService<engine::SettingsStore>(&settings);
    eng.SetService<engine::AudioManager>(audio.get());
    eng.SetService<engine::UrlOpener>(&urls);
    eng.SetService<engine::Localization>(&localization);
    eng.SetService<engine::DeviceInfo>(&device);
    engine::UiSystem ui(eng, assets);
    if (safeArea.size() == 4) ui.camera().SetSafeArea({safeArea[0], safeArea[1], safeArea[2], safeArea[3]});
    if (clearSave) return kestrune::ClearSaveCommand::Run(std::cin, std::cout, assumeYes, settings.file());
    eng.RegisterScene(app::kPlaceholderScene, app::BuildPlaceholderScene);
    kestrune::RegisterGameScenes(eng);
    // Before the window opens: SDL then leaves our handlers in place.
    kestrune::TerminationSignal::Install(eng);
    if (!eng.HasScene(scene)) {
        engine::Log::Error("Scene '{}' is not registered", scene);
        return 2;
    }

    int code = EXIT_SUCCESS;
    if (headless) {
        loadTerms();
        (void)eng.LoadScene(scene);
        std::int64_t ran = engine::HeadlessRunner::Run(eng, frames);
        eng.SendApplicationQuit();
        settings.Save();
        engine::Log::Info("Ran {} frames", ran);
        if (!screenshot.empty()) code = WriteHeadlessScreenshot(ui, screenshot);
    } else {
        engine::SdlRunOptions options;
        // Built while the window's renderer is made.
        options.prepare = [&eng, &scene, &loadTerms] {
            loadTerms();
            (void)eng.LoadScene(scene);
        };
        options.frames = frames;
        options.screenshot = screenshot;
        options.assetRoot = assets;
        options.icon = assets / KESTRUNE_ICON_PICTURE;
        if (!windowSize.empty()) {
            options.sizeGiven = std::sscanf(windowSize.c_str(), "%dx%d", &options.width, &options.height) == 2;
        }
        code = engine::SdlRunner::Run(eng, ui, options);
#ifndef KESTRUNE_FULL_TEARDOWN
        // The record and settings are saved by now. What is left (scene trees, textures, fonts,
        // the window and the GL driver) is memory and handles the system takes back at once;
        // tearing them down one by one made quitting a third slower than a bare SDL program.
        // The sanitizer build still tears everything down so the leak checks see our code.
        kestrune::FirebaseInit::FinishBeforeExit();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(code);
#endif
    }
    return code;
}
