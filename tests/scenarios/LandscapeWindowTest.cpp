// A landscape desktop window plays level 1 to the win by mouse clicks: the real play scene in a
// real 1280 x 720 SDL window under its own Xvfb, the clicks real X pointer events (xdotool) at
// the tiles' places on the screen, as the landscape layout puts them. Skipped (with the reason)
// only where Xvfb cannot start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "data/DataManager.h"
#include "engine/backends/sdl/SdlRunner.h"
#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "gameplay/model/ModelBot.h"
#include "services/FirebaseInit.h"
#include "ui/MenuScreenController.h"
#include "ui/ScreenServices.h"
#include "ui/WinScreenController.h"

extern char** environ;

namespace kestrune {
namespace {

using namespace std::chrono_literals;

// Our own X server, killed by its id at the end.
struct Xvfb {
    pid_t pid = -1;
    std::string display, why;
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1600x900x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid = -1;
            why = "Xvfb is not installed";
            return;
        }
        // Xvfb writes its display number once it takes clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) why = "Xvfb did not start";
        else display = ":" + std::to_string(std::stoi(number));
    }
    ~Xvfb() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

std::string RunWith(const std::string& display, const std::string& command) {
    const std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* f = popen(full.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

// The player: each frame the level is at rest, it clicks the bot's choice of tile where the
// window shows it, then waits for that pick before the next. Ends the run once the win screen
// is open, or at its deadline.
class MouseClickPlayer : public engine::Component {
public:
    std::string display;
    std::chrono::steady_clock::time_point deadline;
    int clicks = 0;
    bool won = false, landscape = false;

    void Update() override {
        if (std::chrono::steady_clock::now() > deadline) {
            engine().RequestQuit();
            return;
        }
        GameController* game = ScreenServices::PlayingGame();
        if (!game || !game->levelStarted() || SceneLoader::isLoading()) return;
        if (game->hasWon()) {
            auto* win = dynamic_cast<WinScreenController*>(game->winScreen.get());
            won = win && win->IsOpen();
            if (won) engine().RequestQuit();
            return;
        }
        if (game->catSlotController->AnyTileMoving() || game->performingHelpItemAction()) return;
        // A click on its way (X to SDL takes a frame or two): wait for its pick, or click again.
        const size_t left = game->unpickedTiles.size();
        if (left == waitingFor_ && ++waitedFrames_ < 30) return;
        waitedFrames_ = 0;
        if (window_.empty()) {
            const std::string ids = RunWith(display, "xdotool search --onlyvisible --name 'Kestrune Tiles'");
            window_ = ids.substr(0, ids.find('\n'));
            if (window_.empty()) return;
        }
        TileController* tile = NextTap(*game);
        if (!tile) return;
        const engine::Camera* camera = engine::Camera::Main();
        landscape = camera->landscape();
        const engine::Vec2 at = camera->DesignToScreen(tile->node()->WorldRect().Center());
        const long x = std::lround(at.x), y = std::lround(static_cast<float>(camera->screenHeight()) - at.y);
        RunWith(display, "xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
                             " click 1");
        ++clicks;
        waitingFor_ = left;
    }

private:
    static bool Hittable(TileController* tile) {
        const engine::Vec2 centre = tile->node()->WorldRect().Center();
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(centre);
        return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
    }
    TileController* NextTap(GameController& game) {
        if (TileController* t = game.TileAt(bot_.ChooseTap(*game.rules())); t && Hittable(t)) return t;
        for (const auto& t : game.unpickedTiles)
            if (t && t->state == TileState::Revealed && Hittable(t.get())) return t.get();
        return nullptr;
    }

    ModelBot bot_{PlayPolicy{}, 1};
    std::string window_;
    size_t waitingFor_ = 0;
    int waitedFrames_ = 0;
};

// The runner keeps its display connection to the end of the process (a server gone under it
// ends the process with status 1 at its next X call): the server lives as long.
const Xvfb& Display() {
    static Xvfb shared;
    return shared;
}

TEST(LandscapeWindow, PlaysLevelOneToTheWinByClicks) {
    const Xvfb& x = Display();
    if (x.display.empty()) GTEST_SKIP() << "No X server for the window test: " << x.why;
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    DataManager::Unload();
    FirebaseInit::ResetRunState();
    SceneLoader::OnSceneLoaded = {};
    MenuScreenController::didShowPopupMoreGame = true;
    {
        engine::test::Harness h;
        RegisterGameScenes(h.engine());
        auto* player = h.engine().persistentRoot()->AddChild("Player")->AddComponent<MouseClickPlayer>();
        player->display = x.display;
        player->deadline = std::chrono::steady_clock::now() + 90s;
        engine::SdlRunOptions options;
        options.width = 1280;
        options.height = 720;
        options.sizeGiven = true;
        options.prepare = [&] {
            (void)h.engine().LoadScene("Gameplay");
            DataManager& data = DataManager::Instance();
            data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
            data.chapterPlaying = 0;
            data.levelPlaying = 0;
        };
        ASSERT_EQ(engine::SdlRunner::Run(h.engine(), h.ui(), options), 0);
        EXPECT_TRUE(player->landscape) << "the window did not get the landscape layout";
        EXPECT_TRUE(player->won) << "the level was not won in time (" << player->clicks << " clicks)";
        EXPECT_GE(player->clicks, 3);
    }
    MenuScreenController::didShowPopupMoreGame = false;
    DataManager::Unload();
    unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace
}  // namespace kestrune
