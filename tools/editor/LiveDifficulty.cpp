#include "tools/editor/LiveDifficulty.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"

extern char** environ;

namespace kestrune::editor {

namespace fs = std::filesystem;

LiveDifficulty::~LiveDifficulty() {
    Stop();
    std::error_code ec;
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
}

fs::path LiveDifficulty::FindToolsBinary() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (const fs::path& candidate : {exe.parent_path() / "kestrune-tools", exe.parent_path().parent_path() / "tools" / "kestrune-tools"})
        if (fs::is_regular_file(candidate, ec)) return candidate;
    return {};
}

void LiveDifficulty::Stop() {
    cancelled_ = true;
    if (const int pid = child_.load(); pid > 0) ::kill(pid, SIGKILL);
    if (worker_.joinable()) worker_.join();
    cancelled_ = false;
    running_ = false;
}

void LiveDifficulty::Cancel() {
    ++*generation_;
    Stop();
}

void LiveDifficulty::Measure(const LevelInfo& level, const fs::path& contentRoot, int runs, engine::MainThreadQueue& queue,
                             std::function<void(Result)> done) {
    const unsigned generation = ++*generation_;
    Stop();
    auto deliver = [counter = generation_, &queue, done, generation](Result r) {
        queue.Post([counter, done, generation, r] {
            if (generation == counter->load()) done(r);
        });
    };
    if (tools_.empty()) return deliver({0, 0, "kestrune-tools was not found beside the program"});
    // The files are written here, on the main thread; the child only reads them.
    std::error_code ec;
    if (scratch_.empty()) scratch_ = fs::temp_directory_path() / fmt::format("kestrune-editor-{}", ::getpid());
    fs::create_directories(scratch_, ec);
    const fs::path image = scratch_ / "Drawing.png", record = scratch_ / "Drawing.asset";
    LevelInfo copy = level;
    copy.levelImagePath = image.string();
    std::string error;
    if (!LevelInfo::SaveLevelImagePng(copy.levelImage, image, &error) || !copy.SaveAsset(record, &error))
        return deliver({0, 0, error});

    running_ = true;
    const std::vector<std::string> args = {tools_.string(), "simulate", record.string(), "--root", contentRoot.string(),
                                           "--runs", std::to_string(runs), "--seed", "1", "--json"};
    worker_ = std::thread([this, args, deliver] {
        Result result;
        int out[2];
        if (::pipe(out) != 0) {
            result.error = "no pipe for the bot";
            running_ = false;
            return deliver(result);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            result.error = "the bot could not be started";
            running_ = false;
            return deliver(result);
        }
        child_ = pid;
        if (cancelled_) ::kill(pid, SIGKILL);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        child_ = 0;
        running_ = false;
        if (cancelled_) return;
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !j.is_object() || !j.contains("wins")) {
            result.error = "the bot could not play this level";
        } else {
            result.runs = j.value("runs", 0);
            result.wins = j.value("wins", 0);
        }
        deliver(result);
    });
}

}  // namespace kestrune::editor
