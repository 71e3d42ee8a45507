/*
 * Tries candidate folders in a fixed order and returns the first that holds Assets. Filesystem
 * errors go into an error_code, so a failed lookup just moves on to the next candidate. The
 * environment value is the exception: it is returned without looking for Assets in it.
 */
#include "app/AssetRoot.h"

#include <cstdlib>
#include <system_error>

namespace app {
namespace {
std::filesystem::path Search(std::filesystem::path from) {
    std::error_code ec;
    // Checks the start folder and at most seven of its parents. The root is its own parent, so the
    // equality test below ends the climb there.
    for (int depth = 0; depth < 8 && !from.empty(); ++depth) {
        if (std::filesystem::is_directory(from / "Assets", ec)) return from;
        if (from == from.parent_path()) break;
        from = from.parent_path();
    }
    return {};
}
}  // namespace

std::filesystem::path FindAssetRoot(const char* argv0) {
    if (const char* env = std::getenv("KESTRUNE_ASSET_ROOT"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    if (!exe.empty()) {
        // Installed: PREFIX/bin/kestrune with PREFIX/share/kestrune/Assets.
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "kestrune";
        if (std::filesystem::is_directory(installed / "Assets", ec)) return installed;
        if (auto found = Search(exe.parent_path()); !found.empty()) return found;
    }
    auto cwd = std::filesystem::current_path(ec);
    if (auto found = Search(cwd); !found.empty()) return found;
    return cwd.empty() ? std::filesystem::path(".") : cwd;
}

}  // namespace app
