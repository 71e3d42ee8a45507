#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

bool DesktopUrlOpener::Open(const std::string& url) {
    if (!Allowed(url)) return false;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning("Could not start xdg-open for {}", url);
        return false;
    }
    // Reap it in the background of the OS: the opener returns at once on every desktop we know.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

}  // namespace engine
