/*
 * Spawns programs and measures them for the benchmarks. RunProgram builds the child's environment
 * and file descriptors, starts the clock, spawns, then reads the first-frame pipe, drains captured
 * output and reaps the child, in that order. When a run wants a display, its name comes from one
 * process-wide Display object, which either adopts DISPLAY or owns an Xvfb child. Failures come
 * back as a result whose ok stays false, or as an empty display name, not as exceptions from this
 * code's own checks.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace bench {
namespace {

// Owns the Xvfb process only if it started one: xvfb_ stays at -1 when DISPLAY was adopted, so the
// destructor leaves a foreign server alone. Copying is deleted because two owners would both
// signal and reap the same pid.
class Display {
public:
    Display() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name_ = d;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {
            const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
            const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1024x1024x24"),
            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        bool spawned = posix_spawnp(&xvfb_, "Xvfb", &fa, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        // Our copy of the write end must go, or the read below would never see end of file if Xvfb
        // died without reporting a number.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The number may arrive in pieces, so reading goes on until the newline; each wait lasts
        // at most 10 seconds. Text "99\n" becomes ":99".
        while (spawned && number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (!number.empty()) name_ = ":" + std::to_string(std::stoi(number));
    }
    ~Display() {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    std::string name_;
    pid_t xvfb_ = -1;
};

// Compares up to and including the '=', so "DISPLAY=:0" matches "DISPLAY=:99" but not
// "DISPLAY_X=1".
bool Named(const std::string& entry, const std::vector<std::string>& names) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(name, 0) == 0; });
}

}  // namespace

const std::string& DisplayName() {
    static Display d;
    return d.name();
}

RunResult RunProgram(const Run& run, bool waitForFrame) {
    RunResult r;
    int frame[2] = {-1, -1}, out[2] = {-1, -1};
    if (waitForFrame && pipe(frame) != 0) return r;
    if (run.captureOutput && pipe(out) != 0) return r;
    std::vector<std::string> envs = run.env;
    if (run.onDisplay) envs.push_back("DISPLAY=" + DisplayName());
    if (waitForFrame) envs.push_back("KESTRUNE_FIRST_FRAME_FD=" + std::to_string(frame[1]));
    // Inherited variables come last and are skipped when the name is already present, which lets
    // the run's own values win.
    for (char** e = environ; *e; ++e)
        if (!Named(*e, envs)) envs.emplace_back(*e);
    std::vector<std::string> args = run.args;
    args.insert(args.begin(), run.exe);
    // These arrays point into envs and args, so neither may change from here until the spawn.
    std::vector<char*> envp, argv;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (run.captureOutput) {
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (waitForFrame) posix_spawn_file_actions_addclose(&fa, frame[0]);
    // A child's maxrss starts at its parent's peak (the spawned process shares our memory until
    // it runs its program): reset our peak to what we hold now, so a benchmark that once held a
    // 64 MB picture does not lend it to every program it runs.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    // Taken after DisplayName() has run, so starting Xvfb is not counted in the first run's times.
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, run.exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // With our write ends closed, the reads below end when the child exits, even if it wrote
    // nothing.
    if (waitForFrame) close(frame[1]);
    if (run.captureOutput) close(out[1]);
    if (rc != 0) {
        if (waitForFrame) close(frame[0]);
        if (run.captureOutput) close(out[0]);
        return r;
    }
    if (waitForFrame) {
        char byte = 0;
        r.presented = read(frame[0], &byte, 1) == 1;
        r.firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        close(frame[0]);
    }
    if (run.captureOutput) {
        char buf[4096];
        // Drained to end of file before waiting, since a child blocked on a full pipe would never
        // exit.
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<size_t>(n));
        close(out[0]);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Linux reports ru_maxrss in KiB: 51200 becomes 50.
    r.maxRssMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
    r.ok = (!waitForFrame || r.presented) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// Takes the upper middle for even counts: {1, 2, 3, 4} gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace bench
