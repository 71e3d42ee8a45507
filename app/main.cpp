// kestrune: the game program. Parses the command line, installs the platform services and runs
// the main loop: a window through the SDL backend, or --headless with fixed 1/60 s steps.
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/AssetRoot.h"
#include "app/BenchmarkTaps.h"
#include "app/ClearSaveCommand.h"
#include "app/GameArguments.h"
#include "app/SceneLoader.h"
#include "app/TerminationSignal.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/PlaceholderScene.h"
#include "content/GameInformation.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/SdlAudioManager.h"
#include "engine/backends/sdl/SdlMessage.h"
#include "engine/backends/sdl/SdlRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AudioManager.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FileLock.h"
#include "engine/platform/Localization.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#ifdef KESTRUNE_COUNTS_ALLOCATIONS
#include "engine/testing/AllocationCounter.h"
#endif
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

// What a second start on a data folder in use says. `problem` is the lock's ("is held by process 42").
std::string AlreadyRunning(const std::filesystem::path& dir, const std::string& problem, bool clearSave) {
    if (clearSave)
        return fmt::format(
            "The game is running with the data folder {} (its lock {}); quit it first. Nothing was "
            "deleted.",
            dir.string(), problem);
    return fmt::format(
        "Kestrune Tiles is already running with the data folder {} (its lock {}). This copy quits "
        "and leaves the save alone.",
        dir.string(), problem);
}

// The names --scene takes, from a registration of the scenes into an engine of its own (the real
// one is made once its services are).
std::vector<std::string> SceneNames() {
    engine::Engine probe;
    probe.RegisterScene(app::kPlaceholderScene, app::BuildPlaceholderScene);
    kestrune::RegisterGameScenes(probe);
    return probe.SceneNames();
}

// The scenes that play the game need its catalogue; without one the run would be an empty
// game that still writes a save.
void RequireChapters(const std::string& scene) {
    if (scene != kestrune::SceneLoader::SceneMainMenu && scene != kestrune::SceneLoader::SceneGamePlay) return;
    const kestrune::GameInformation* catalogue = kestrune::GameInformation::Instance();
    if (!catalogue || catalogue->chapterInfos.empty())
        throw std::runtime_error(std::string(kestrune::GameInformation::cataloguePath) +
                                 " gave no chapters to play (see the error above)");
}

}  // namespace

int main(int argc, char** argv) {
    app::GameArguments args;
    if (const std::optional<int> exit = args.Parse(argc, argv, SceneNames())) return *exit;

    if (args.seed) engine::Random::Seed(*args.seed);
    else engine::Random::SeedFromDevice();

    // Found before anything is opened or written: a game without its content must not run
    // empty and save over the player's record.
    const app::AssetSearch content = app::FindAssetRoot(argv[0]);
    if (!content.found() && !args.clearSave) return app::GameArguments::Fail(EXIT_FAILURE, content.NotFoundMessage());
    std::error_code cwdError;
    const std::filesystem::path assets = content.found() ? content.root : std::filesystem::current_path(cwdError);

    // One running game per data folder, taken before anything there is read: a second copy would
    // save its older record over the progress the first one makes. The lock lasts to the end of
    // the process.
    std::filesystem::path dir =
        args.dataDir.empty() ? engine::DefaultDataDirectory() : std::filesystem::path(args.dataDir);
    const engine::FileLock dataLock = engine::FileLock::LockDataFolder(dir);
    if (dataLock.status() == engine::FileLock::Status::Busy) {
        const std::string text = AlreadyRunning(dir, dataLock.problem(), args.clearSave);
        const int status = app::GameArguments::Fail(EXIT_FAILURE, text);
        // Started from a desktop entry, nobody reads the standard error.
        if (!args.headless && !args.clearSave) (void)engine::ShowSdlMessage("Kestrune Tiles", text);
        return status;
    }
    if (!dataLock.held())
        engine::Log::Warning("{}: {}; a second copy of the game on this folder would not be noticed",
                             (dir / engine::FileLock::kDataFolderLockFile).string(), dataLock.problem());

    // Before anything starts a thread (the catalogue reads its levels on several).
    if (!args.headless && !args.clearSave) engine::SdlRunner::StartVideo();

    engine::JsonFileSettingsStore settings(dir / "settings.json");
    std::unique_ptr<engine::AudioManager> audio;
    if (args.headless) audio = std::make_unique<engine::RecordingAudioManager>();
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
    if (args.safeArea) ui.camera().SetSafeArea(*args.safeArea);
    if (args.clearSave) {
        const int cleared = kestrune::ClearSaveCommand::Run(std::cin, std::cout, args.assumeYes, settings.file());
        return app::GameArguments::OutputWritten() ? cleared : EXIT_FAILURE;
    }
    eng.RegisterScene(app::kPlaceholderScene, app::BuildPlaceholderScene);
    kestrune::RegisterGameScenes(eng);
    // Before the window opens: SDL then leaves our handlers in place.
    kestrune::TerminationSignal::Install(eng);
    const std::string& scene = args.scene;

    int code = EXIT_SUCCESS;
    if (args.headless) {
        loadTerms();
        (void)eng.LoadScene(scene);
        try {
            RequireChapters(scene);
        } catch (const std::exception& e) {
            engine::Log::Error("The game could not start: {}", e.what());
            return EXIT_FAILURE;
        }
        std::int64_t ran = engine::HeadlessRunner::Run(eng, args.frames);
        eng.SendApplicationQuit();
        settings.Save();
        engine::Log::Info("Ran {} frames", ran);
        if (!args.screenshot.empty()) code = WriteHeadlessScreenshot(ui, args.screenshot);
    } else {
        engine::SdlRunOptions options;
        // Built while the window's renderer is made.
        options.prepare = [&eng, &scene, &loadTerms] {
            loadTerms();
            (void)eng.LoadScene(scene);
            RequireChapters(scene);
        };
        options.frames = args.frames;
        options.screenshot = args.screenshot;
        options.benchmark = args.benchmark;
        options.benchmarkLabel = "scene " + args.scene;
        options.recordCalls = args.recordCalls;
        std::unique_ptr<kestrune::BenchmarkTaps> taps;
        if (args.benchmarkTaps) {
            taps = std::make_unique<kestrune::BenchmarkTaps>(ui);
            options.benchmarkInput = [&taps](std::int64_t frame) { taps->BeforeFrame(frame); };
            options.benchmarkLabel += ", moving (a tap every 12 frames)";
        } else if (args.benchmark) {
            options.benchmarkLabel += ", still";
        }
#ifdef KESTRUNE_COUNTS_ALLOCATIONS
        options.threadAllocations = engine::test::ThreadAllocationCount;
#endif
        options.assetRoot = assets;
        options.icon = assets / KESTRUNE_ICON_PICTURE;
        if (args.windowWidth > 0) {
            options.width = args.windowWidth;
            options.height = args.windowHeight;
            options.sizeGiven = true;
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
