// The real program in a real window: kestrune starts under Xvfb, xdotool clicks a button of the
// placeholder scene, and the program's own log must show the click; its --screenshot must be a
// picture of the scene, not a blank frame. Skipped (with the reason) only where Xvfb cannot start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/sdl/SdlRunner.h"
#include "engine/core/Engine.h"
#include "engine/picture/Picture.h"
#include "engine/platform/ScreenSaver.h"
#include "engine/testing/Harness.h"
#include "tests/engine/sdl/WindowManagerClose.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A child process we started; killed (by its own id) if still running when we are done.
struct Child {
    pid_t pid = -1;
    ~Child() { Stop(); }
    // SIGTERM quits through the saving path; a sanitizer build on a busy machine can take
    // seconds for it, so it gets ample time before the kill.
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 750 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(20ms);
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    // Waits for the exit; returns the exit code, or -1 on timeout.
    int Wait(std::chrono::milliseconds timeout) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
};

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> v;
    for (auto& a : args) v.push_back(a.data());
    v.push_back(nullptr);
    return v;
}

// Starts Xvfb on a free display; returns its number, or -1 (with the reason in `why`).
int StartXvfb(Child& xvfb, std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe";
        return -1;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x1024x24", "-nolisten", "tcp"};
    auto argv = Argv(args);
    int rc = posix_spawnp(&xvfb.pid, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        xvfb.pid = -1;
        why = "Xvfb is not installed";
        return -1;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        why = "Xvfb did not start";
        return -1;
    }
    return std::stoi(number);
}

// Runs a command to its end with DISPLAY set; returns its standard output.
std::string RunWith(const std::string& display, const std::string& command) {
    std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* f = popen(full.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The program under a display, with its output in `log`. Under the sanitizer run the child's
// leak report would need whole stacks (a slow unwinder, too slow for these runs) to match the
// suppressions of the libraries' own start-up state (SDL_mixer's decoders): these runs check
// the quit path, so the child reports memory errors but not leaks; the in-process tests keep
// leak detection.
void StartGame(Child& game, const std::string& display, const fs::path& log, std::vector<std::string> args) {
    std::string env = "DISPLAY=" + display;
    std::vector<std::string> envs = {env};
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    for (char** e = environ; *e; ++e) {
        std::string v(*e);
        if (v.rfind("ASAN_OPTIONS=", 0) == 0) asan = v + ":detect_leaks=0";
        else if (v.rfind("DISPLAY=", 0) != 0) envs.push_back(v);
    }
    envs.push_back(asan);
    auto envp = Argv(envs);
    args.insert(args.begin(), KESTRUNE_EXE);
    auto argv = Argv(args);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    ASSERT_EQ(posix_spawn(&game.pid, KESTRUNE_EXE, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
}

// A sanitizer build just linked starts slowly on a loaded machine (its binaries are read in
// cold): twice a window took longer than 15 s to show there, so the wait is a minute.
std::string WaitForWindow(const std::string& display) {
    std::string window;
    auto end = std::chrono::steady_clock::now() + 60s;
    while (window.empty() && std::chrono::steady_clock::now() < end) {
        std::string ids = RunWith(display, "xdotool search --onlyvisible --name 'Kestrune Tiles'");
        window = ids.substr(0, ids.find('\n'));
        if (window.empty()) std::this_thread::sleep_for(100ms);
    }
    if (window.empty()) {
        // For the report: whether the window exists at all, only not (yet) viewable.
        std::fprintf(stderr, "no visible window; windows of that name: [%s]\n",
                     RunWith(display, "xdotool search --name 'Kestrune Tiles'").c_str());
    }
    return window;
}

// One window test's private X server and fresh folder, `prefix` + our process id + `suffix`
// (with the game's log file in it). No display (and no folder) when Xvfb cannot start: `why`
// says why.
struct WindowRun {
    Child xvfb;
    std::string why;
    std::string display;
    fs::path dir, log;

    explicit WindowRun(const std::string& prefix, const std::string& suffix = "") {
        int displayNumber = StartXvfb(xvfb, why);
        if (displayNumber < 0) return;
        display = ":" + std::to_string(displayNumber);
        dir = fs::temp_directory_path() / (prefix + std::to_string(getpid()) + suffix);
        fs::remove_all(dir);
        fs::create_directories(dir);
        log = dir / "log.txt";
    }
};

// A window that an X client takes away (destroys it, or kills the game's connection) ends the
// game through the same path as closing it: the window placement, written only on that path,
// is in the saved file. The exit status is 1: the run did not end as the player asked.
class WindowLost : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowLost, QuitsThroughTheSavingPath) {
    WindowRun run("kestrune-lost-", GetParam());
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    const std::string& display = run.display;
    const fs::path& dir = run.dir;
    const fs::path& log = run.log;
    Child game;
    StartGame(game, display, log, {"--scene", "Placeholder", "--data-dir", (dir / "data").string(), "--seed", "1"});
    std::string window = WaitForWindow(display);
    ASSERT_FALSE(window.empty()) << "no window appeared; log:\n" << ReadFile(log);
    std::this_thread::sleep_for(300ms);  // a few frames drawn into it
    // SDL's GL renderer remakes the window it was given: on a slow run the first one found may
    // be the window that is about to go, and taking that one away tells the game nothing.
    window = WaitForWindow(display);
    ASSERT_FALSE(window.empty()) << "the window went away; log:\n" << ReadFile(log);
    RunWith(display, std::string("xdotool ") + GetParam() + " " + window);
    int code = game.Wait(10s);
    std::string text = ReadFile(log);
    EXPECT_EQ(code, 1) << text;
    EXPECT_EQ(text.find("X Error"), std::string::npos) << text;
    std::string saved = ReadFile(dir / "data" / "settings.json");
    EXPECT_NE(saved.find("WindowPlacement"), std::string::npos) << "quit without saving:\n" << saved << "\n" << text;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(ByAnotherClient, WindowLost, ::testing::Values("windowclose", "windowkill"));

// --window sets the size; the next run without it opens at the size and place of the last one.
TEST(WindowPlacement, IsRememberedBetweenRuns) {
    WindowRun run("kestrune-place-");
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    const std::string& display = run.display;
    const fs::path& dir = run.dir;
    const fs::path& log = run.log;
    auto geometry = [&](std::vector<std::string> extra) {
        Child game;
        // The game runs until it is told to quit, so a fast run cannot close the window before
        // its geometry is read; SIGTERM then quits through the path that saves the placement.
        std::vector<std::string> args = {"--scene", "Placeholder", "--data-dir", (dir / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        StartGame(game, display, log, args);
        std::string window = WaitForWindow(display);
        std::string g = window.empty() ? "" : RunWith(display, "xdotool getwindowgeometry " + window);
        kill(game.pid, SIGTERM);
        EXPECT_EQ(game.Wait(20s), 0) << ReadFile(log);
        return g;
    };
    std::string first = geometry({"--window", "600x700"});
    EXPECT_NE(first.find("600x700"), std::string::npos) << first;
    EXPECT_NE(ReadFile(dir / "data" / "settings.json").find("600,700"), std::string::npos);
    std::string second = geometry({});
    EXPECT_NE(second.find("600x700"), std::string::npos) << second;
    fs::remove_all(dir);
}

// F11 and Alt+Enter switch full screen; the windowed size is what is remembered, with the mode
// the player saw: on the test's bare X server (no window manager) the switch never takes, so the
// window comes back and the mode remembered stays windowed.
TEST(WindowPlacement, FullScreenKeysAndTheModeIsRemembered) {
    WindowRun run("kestrune-full-");
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    const std::string& display = run.display;
    const fs::path& dir = run.dir;
    const fs::path& log = run.log;
    struct Case {
        const char* keys;
        const char* saved;
        int refused;  // switches that did not take
    } cases[] = {{"F11", "600,700,0", 1}, {"F11 F11", "600,700,0", 2}, {"alt+Return", "600,700,0", 1}};
    for (const Case& c : cases) {
        fs::remove_all(dir / "data");
        Child game;
        StartGame(game, display, log,
                  {"--scene", "Placeholder", "--data-dir", (dir / "data").string(), "--window", "600x700"});
        std::string window = WaitForWindow(display);
        ASSERT_FALSE(window.empty()) << ReadFile(log);
        std::this_thread::sleep_for(300ms);
        auto refusals = [&] {
            const std::string text = ReadFile(log);
            int n = 0;
            for (size_t at = text.find("Full screen did not take"); at != std::string::npos;
                 at = text.find("Full screen did not take", at + 1))
                ++n;
            return n;
        };
        std::string keys = c.keys;
        int sent = 0;
        for (size_t at = 0; at != std::string::npos;) {
            size_t space = keys.find(' ', at);
            std::string key = keys.substr(at, space == std::string::npos ? std::string::npos : space - at);
            RunWith(display, "xdotool windowfocus " + window + " key " + key);
            ++sent;
            // Every switch here is refused by the bare server: its report marks the switch's end,
            // however long a loaded machine takes to settle it.
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (refusals() < sent && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
            at = space == std::string::npos ? space : space + 1;
        }
        game.Stop();  // SIGTERM: quits through the saving path
        std::string saved = ReadFile(dir / "data" / "settings.json");
        EXPECT_NE(saved.find(c.saved), std::string::npos) << c.keys << ": " << saved << "\n" << ReadFile(log);
        EXPECT_EQ(refusals(), c.refused) << c.keys << ":\n" << ReadFile(log);
    }
    fs::remove_all(dir);
}

TEST(WindowSmoke, ClickReachesTheButtonAndTheScreenshotShowsTheScene) {
    WindowRun run("kestrune-smoke-");
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    const std::string& display = run.display;
    const fs::path& dir = run.dir;
    const fs::path& log = run.log;
    fs::path shot = dir / "shot.png";

    // The program, with its output in a file; a long enough run for the clicks to land.
    Child game;
    StartGame(game, display, log,
              {"--scene", "Placeholder", "--frames", "1800", "--screenshot", shot.string(), "--data-dir",
               (dir / "data").string(), "--seed", "1"});
    if (HasFatalFailure()) return;
    std::string window = WaitForWindow(display);
    ASSERT_FALSE(window.empty()) << "no window appeared; log:\n" << ReadFile(log);

    // The "Play" button's centre, in window pixels of the 540 x 960 window. A click sent while
    // the window is still settling may be lost, so click until the log has it.
    bool clicked = false;
    for (int i = 0; i < 20 && !clicked; ++i) {
        RunWith(display, "xdotool mousemove --window " + window + " 270 380 click 1");
        for (int k = 0; k < 10 && !clicked; ++k) {
            std::this_thread::sleep_for(50ms);
            clicked = ReadFile(log).find("Button clicked: Play") != std::string::npos;
        }
    }
    EXPECT_TRUE(clicked) << ReadFile(log);
    // "Quit" ends the run, which writes the screenshot on its way out.
    for (int i = 0; i < 20 && game.pid > 0; ++i) {
        RunWith(display, "xdotool mousemove --window " + window + " 270 560 click 1");
        if (game.Wait(500ms) >= 0) break;
    }
    int code = game.pid > 0 ? game.Wait(30s) : 0;
    std::string text = ReadFile(log);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("Button clicked: Quit"), std::string::npos) << text;

    auto loaded = engine::Picture::LoadPng(shot);
    ASSERT_TRUE(loaded.ok()) << loaded.error << "\n" << text;
    const engine::Picture& pic = loaded.picture;
    EXPECT_EQ(pic.width(), 540);
    EXPECT_EQ(pic.height(), 960);
    // Not blank: the background, the three button colours and the text all show.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < pic.height(); y += 4)
        for (int x = 0; x < pic.width(); x += 4) {
            engine::Rgba8 c = pic.GetPixel(x, y);
            colours.insert((c.r << 16) | (c.g << 8) | c.b);
        }
    EXPECT_GT(colours.size(), 8u);
    engine::Rgba8 play = pic.GetPixel(200, 960 - 380);  // on the green Play button, beside its label
    EXPECT_GT(play.g, play.r + 50);
    fs::remove_all(dir);
}

// The X server of the runs in this process, one for the whole test program: the runner keeps
// its connection to the end of the process, and a server that went away under it would end the
// process (with status 1) at the next run's first X call. Stopped when the program ends, after
// the runner's window (made later) has gone.
struct InProcessDisplay {
    Child xvfb;
    std::string why;
    std::string display;
    InProcessDisplay() {
        const int number = StartXvfb(xvfb, why);
        if (number >= 0) display = ":" + std::to_string(number);
    }
};

const InProcessDisplay& SharedDisplay() {
    static InProcessDisplay shared;
    if (!shared.display.empty()) setenv("DISPLAY", shared.display.c_str(), 1);
    return shared;
}

// The runner in this process: the first scene is built, and its first frame run and recorded,
// on another thread while the renderer is made. `--frames 1` must still mean one engine frame,
// drawn once, and a failure there must end the run with its reason rather than take the
// process down. SDL's software renderer keeps the GL driver out of the sanitizer's leak check.
TEST(WindowRunner, BuildsTheFirstSceneBesideTheRenderer) {
    struct Case {
        bool throws;
        int code;
        std::int64_t frames;  // engine frames run
        const char* logged;
    };
    const InProcessDisplay& run = SharedDisplay();
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    setenv("SDL_RENDER_DRIVER", "software", 1);
    for (const Case& c : {Case{false, 0, 1, "1 frames run, 1 of them drawn"},
                          Case{true, 1, 0, "The game could not start: the probe scene has no level"}}) {
        SCOPED_TRACE(c.logged);
        engine::test::Harness h;
        std::thread::id builtOn;
        h.engine().RegisterScene("Probe", [&](engine::Scene& s) {
            builtOn = std::this_thread::get_id();
            s.root()->AddChild("Probe");
        });
        engine::SdlRunOptions options;
        options.frames = 1;
        options.prepare = [&] {
            if (c.throws) throw std::runtime_error("the probe scene has no level");
            (void)h.engine().LoadScene("Probe");
        };
        EXPECT_EQ(engine::SdlRunner::Run(h.engine(), h.ui(), options), c.code);
        EXPECT_EQ(h.engine().time().frameCount, c.frames);
        EXPECT_TRUE(h.log().Contains(c.logged));
        if (!c.throws) {
            EXPECT_NE(builtOn, std::thread::id());
            EXPECT_NE(builtOn, std::this_thread::get_id()) << "the scene was built before the renderer, not beside it";
        }
    }
    unsetenv("SDL_RENDER_DRIVER");
}

// Opening the window is not the player hiding it: SDL's GL renderer remakes the window it is
// given (hidden, then shown again), and the game used to take that for going to the background
// at every start (a pause, a save synced to disk, the ads told, then a resume).
class PauseCounter : public engine::Component {
public:
    int pauses = 0, resumes = 0;
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

TEST(WindowRunner, OpeningTheWindowIsNoPause) {
    const InProcessDisplay& run = SharedDisplay();
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    engine::test::Harness h;
    PauseCounter* counter = nullptr;
    h.engine().RegisterScene(
        "Probe", [&](engine::Scene& s) { counter = s.root()->AddChild("Probe")->AddComponent<PauseCounter>(); });
    engine::SdlRunOptions options;
    options.frames = 5;
    options.prepare = [&] { (void)h.engine().LoadScene("Probe"); };
    ASSERT_EQ(engine::SdlRunner::Run(h.engine(), h.ui(), options), 0);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->pauses, 0);
    EXPECT_EQ(counter->resumes, 0);
}

// The window manager's close (WM_DELETE_WINDOW, what a title bar's close button sends) asks the
// game, which may hold it back: the run goes on (the game asks the player, and quits on a yes),
// one close asks once although SDL reports it twice (the window's close, then the quit of the
// last window), and a close nobody holds back ends the run.
class CloseHolder : public engine::Component {
public:
    std::string display;
    int asked = 0;
    int framesAfterFirstAsk = 0;
    int frames = 0;

    bool OnApplicationWantsToQuit() override { return ++asked > 1; }
    void Update() override {
        ++frames;
        if (frames == 2) Close();
        if (asked == 1 && ++framesAfterFirstAsk == 10) Close();
        if (frames > 3000) engine().RequestQuit();  // neither close came through: end the run
    }

private:
    // The windows of this program's earlier runs stay open on the shared display (the runner
    // keeps them to the end of the process), all made on one connection: ours is the newest,
    // the highest id.
    void Close() {
        if (WaitForWindow(display).empty()) return;
        std::istringstream ids(RunWith(display, "xdotool search --onlyvisible --name 'Kestrune Tiles'"));
        unsigned long newest = 0;
        for (std::string id; std::getline(ids, id);)
            if (!id.empty()) newest = std::max(newest, std::stoul(id));
        if (newest != 0) (void)kestrune::test::SendWindowManagerClose(display, newest);
    }
};

TEST(WindowRunner, TheWindowsCloseIsAskedAndMayBeHeldBack) {
    const InProcessDisplay& run = SharedDisplay();
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    engine::test::Harness h;
    CloseHolder* holder = nullptr;
    h.engine().RegisterScene("Probe", [&](engine::Scene& s) {
        holder = s.root()->AddChild("Probe")->AddComponent<CloseHolder>();
        holder->display = run.display;
    });
    engine::SdlRunOptions options;
    options.prepare = [&] { (void)h.engine().LoadScene("Probe"); };
    ASSERT_EQ(engine::SdlRunner::Run(h.engine(), h.ui(), options), 0);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->asked, 2) << "each close asks once";
    EXPECT_GE(holder->framesAfterFirstAsk, 10) << "the close that was held back ended the run";
    EXPECT_LT(holder->frames, 3000) << "the second close did not end the run";
}

// `--benchmark` draws every frame as fast as it goes and prints its figures at the end;
// `--record-sdl` writes the SDL calls of the counted frames, and the bare replay of that file
// counts as many frames and draws exactly the game's last picture (a call, a texture or a
// texture's mode the recording missed would show in the pixels).
TEST(WindowSmoke, BenchmarkPrintsItsFiguresAndItsRecordingReplaysToTheSamePicture) {
    WindowRun run("kestrune-benchmark-");
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    const fs::path trace = run.dir / "calls.sdltrace", gameShot = run.dir / "game.png", bareShot = run.dir / "bare.png";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    Child game;
    StartGame(game, run.display, run.log,
              {"--benchmark", "--frames", "45", "--scene", "Gameplay", "--window", "540x960", "--data-dir",
               (run.dir / "data").string(), "--seed", "1", "--record-sdl", trace.string(), "--screenshot",
               gameShot.string()});
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_EQ(game.Wait(120s), 0) << ReadFile(run.log);
    const std::string text = ReadFile(run.log);
    EXPECT_NE(text.find("benchmark: frames 15, ms min "), std::string::npos) << text;
    EXPECT_NE(text.find(", allocations "), std::string::npos) << text;
    EXPECT_NE(text.find("renderer software, window 540x960, scene Gameplay"), std::string::npos) << text;

    const std::string out = RunWith(run.display, "SDL_RENDER_DRIVER=software " BARE_SDL_REPLAY_EXE " " +
                                                     trace.string() + " --screenshot " + bareShot.string());
    EXPECT_NE(out.find("benchmark: frames 15, ms min "), std::string::npos) << out;
    auto a = engine::Picture::LoadPng(gameShot), b = engine::Picture::LoadPng(bareShot);
    ASSERT_TRUE(a.ok()) << a.error;
    ASSERT_TRUE(b.ok()) << b.error;
    ASSERT_EQ(a.picture.width(), b.picture.width());
    ASSERT_EQ(a.picture.height(), b.picture.height());
    int differing = 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < a.picture.height(); ++y)
        for (int x = 0; x < a.picture.width(); ++x) {
            engine::Rgba8 p = a.picture.GetPixel(x, y), q = b.picture.GetPixel(x, y);
            differing += p.r != q.r || p.g != q.g || p.b != q.b;
            colours.insert((p.r << 16) | (p.g << 8) | p.b);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 100u) << "the game's picture is nearly blank";
    fs::remove_all(run.dir);
}

// SDL's software renderer draws into the window's surface, which SDL on X11 used to keep as a
// texture of an OpenGL renderer of its own: every present uploaded the frame and drew it again
// through the GL driver (a quarter of the frame, and its threads). The window shows the surface
// itself: no GL driver is loaded at all.
TEST(WindowSmoke, TheSoftwareRendererPresentsWithoutAGlDriver) {
    WindowRun run("kestrune-software-");
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    setenv("SDL_RENDER_DRIVER", "software", 1);
    Child game;
    StartGame(game, run.display, run.log,
              {"--scene", "Placeholder", "--data-dir", (run.dir / "data").string(), "--seed", "1"});
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_FALSE(WaitForWindow(run.display).empty()) << ReadFile(run.log);
    // The first frames are presented by now (the window is mapped after the renderer is made).
    bool presented = false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;  // a loaded machine starts slowly
    while (!presented && std::chrono::steady_clock::now() < deadline) {
        presented = ReadFile(run.log).find("Renderer: software") != std::string::npos;
        if (!presented) std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(300ms);
    const std::string maps = ReadFile("/proc/" + std::to_string(game.pid) + "/maps");
    game.Stop();
    EXPECT_TRUE(presented) << ReadFile(run.log);
    EXPECT_EQ(maps.find("_dri.so"), std::string::npos) << "a GL driver is loaded";
    EXPECT_EQ(maps.find("libGLX"), std::string::npos) << "GLX is loaded";
    fs::remove_all(run.dir);
}

// The window shows the game's icon (_NET_WM_ICON, read by another X client), and SDL holds the
// screensaver off only while the game asks: not at the start (SDL's own default is to hold it
// off for the whole run), not after the game stops asking, not after the run.
class ScreenSaverProbe : public engine::Component {
public:
    std::string display;
    std::vector<bool> heldOff;  // SDL's state as each frame began
    std::string icon;
    void Update() override {
        const int f = frame_++;
        heldOff.push_back(engine::SdlRunner::ScreenSaverHeldOff());
        if (auto* saver = engine().GetService<engine::ScreenSaver>()) saver->HoldOff(f == 2 || f == 3);
        if (f == 1) icon = RunWith(display, "xprop -id " + std::to_string(NewestWindow()) + " _NET_WM_ICON");
    }

private:
    // Earlier runs' windows stay on the shared display, all of one connection: ours is the newest.
    unsigned long NewestWindow() const {
        std::istringstream ids(RunWith(display, "xdotool search --name 'Kestrune Tiles'"));
        unsigned long newest = 0;
        for (std::string id; std::getline(ids, id);)
            if (!id.empty()) newest = std::max(newest, std::stoul(id));
        return newest;
    }

    int frame_ = 0;
};

TEST(WindowRunner, ShowsTheIconAndHoldsTheScreensaverOffOnlyWhenAsked) {
    const InProcessDisplay& run = SharedDisplay();
    if (run.display.empty()) GTEST_SKIP() << "No X server for the window test: " << run.why;
    engine::test::Harness h;
    ScreenSaverProbe* probe = nullptr;
    h.engine().RegisterScene("Probe", [&](engine::Scene& s) {
        probe = s.root()->AddChild("Probe")->AddComponent<ScreenSaverProbe>();
        probe->display = run.display;
    });
    engine::SdlRunOptions options;
    options.frames = 6;
    options.icon = fs::path(KESTRUNE_SOURCE_DIR) / "Assets/_Kestrune/Sprites/Tile/1.CountryHome/1.png";
    options.prepare = [&] { (void)h.engine().LoadScene("Probe"); };
    ASSERT_EQ(engine::SdlRunner::Run(h.engine(), h.ui(), options), 0);
    ASSERT_NE(probe, nullptr);
    // Asked in frames 2 and 3, applied after each frame.
    EXPECT_EQ(probe->heldOff, (std::vector<bool>{false, false, false, true, true, false}));
    EXPECT_FALSE(engine::SdlRunner::ScreenSaverHeldOff()) << "still held off after the run";
    EXPECT_EQ(h.engine().GetService<engine::ScreenSaver>(), nullptr) << "the run's service outlived it";
    // A 128 x 128 icon (xprop draws it, or lists the width and height before the pixels).
    EXPECT_TRUE(probe->icon.find("Icon (128 x 128)") != std::string::npos ||
                probe->icon.find("_NET_WM_ICON(CARDINAL) = 128, 128,") != std::string::npos)
        << probe->icon;
}

}  // namespace
