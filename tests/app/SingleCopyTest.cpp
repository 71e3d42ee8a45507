// One running game per data folder, with the real program: a second start on a folder in use
// (and --clear-save on it) says so, exits with status 1 and leaves every file there as it was;
// the running game holds the folder's lock from its start to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/FileLock.h"
#include "tests/support/TempFiles.h"

extern char** environ;

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using engine::FileLock;

// The game started headless on `data` with `args`; its standard output and error go to `log`.
pid_t StartGame(const fs::path& data, const fs::path& log, std::vector<std::string> args) {
    args.insert(args.begin(), {KESTRUNE_EXE, "--headless", "--data-dir", data.string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    const int r = posix_spawn(&pid, KESTRUNE_EXE, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return r == 0 ? pid : -1;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Every file of the folder with its bytes and its change time: "untouched" means all the same.
std::map<std::string, std::pair<std::string, std::int64_t>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, std::int64_t>> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        files[e.path().filename().string()] = {ReadFile(e.path()),
                                               std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
    }
    return files;
}

const char* const kSave = R"({"Data": "{\"firstTime\":false,\"playCount\":41,\"showedTutorial1\":true}"})";

TEST(SingleCopy, ASecondStartOnAFolderInUseExitsWithStatus1AndTouchesNothing) {
    TempDir data, logs;
    WriteFile(data / "settings.json", kSave);
    WriteFile(data / "analytics-engine.jsonl", "{\"time\": \"t\", \"name\": \"gamestart\", \"params\": {}}\n");
    // What a running game holds: the same lock, taken the same way.
    FileLock running = FileLock::LockDataFolder(data.path());
    ASSERT_TRUE(running.held()) << running.problem();
    const auto before = Snapshot(data.path());
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--frames", "3"}, "already running with the data folder"},
        {{"--scene", "Gameplay", "--frames", "3"}, "already running with the data folder"},
        {{"--clear-save", "--yes"}, "The game is running with the data folder"},
    };
    for (const Case& c : cases) {
        const pid_t game = StartGame(data.path(), logs / "second.txt", c.args);
        ASSERT_GT(game, 0);
        EXPECT_EQ(ExitStatus(game), 1) << c.args.front();
        const std::string said = ReadFile(logs / "second.txt");
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("is held by process " + std::to_string(::getpid())), std::string::npos) << said;
        EXPECT_EQ(Snapshot(data.path()), before) << c.args.front();
    }
    // Once the folder is free the game runs and saves as before.
    running.Release();
    const pid_t game = StartGame(data.path(), logs / "alone.txt", {"--frames", "3"});
    EXPECT_EQ(ExitStatus(game), 0) << ReadFile(logs / "alone.txt");
}

TEST(SingleCopy, TheRunningGameHoldsTheLockUntilItQuits) {
    TempDir data, logs;
    WriteFile(data / "settings.json", kSave);
    const pid_t game = StartGame(data.path(), logs / "first.txt", {"--frames", "100000000"});
    ASSERT_GT(game, 0);
    // The lock is its first step; a slow (sanitizer) start gets a minute to reach it.
    bool held = false;
    for (const auto end = std::chrono::steady_clock::now() + 60s; !held && std::chrono::steady_clock::now() < end;) {
        held = FileLock::TryLock(data / FileLock::kDataFolderLockFile).status() == FileLock::Status::Busy;
        if (!held) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(held) << ReadFile(logs / "first.txt");
    const pid_t second = StartGame(data.path(), logs / "second.txt", {"--frames", "3"});
    EXPECT_EQ(ExitStatus(second), 1) << ReadFile(logs / "second.txt");
    EXPECT_NE(ReadFile(logs / "second.txt").find("is held by process " + std::to_string(game)), std::string::npos)
        << ReadFile(logs / "second.txt");
    ::kill(game, SIGTERM);
    EXPECT_EQ(ExitStatus(game), 0) << ReadFile(logs / "first.txt");
    EXPECT_TRUE(FileLock::TryLock(data / FileLock::kDataFolderLockFile).held());
}

}  // namespace
}  // namespace kestrune::test
