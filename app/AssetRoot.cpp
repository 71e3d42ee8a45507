/*
 * Finds the folder that holds the game's content by testing candidate places in a fixed order and
 * stopping at the first that has the catalogue file. FindAssetRoot notes each place in words
 * before testing it, so when all fail NotFoundMessage can list exactly what was tried. Search does
 * the upward walk for both the program's folder and the working folder.
 */
#include "app/AssetRoot.h"

#include <cstdlib>
#include <system_error>

#include "content/GameInformation.h"

namespace app {
namespace {

constexpr int kFoldersUp = 8;  // the folder itself and seven above it

// The error_code form keeps a missing or unreadable folder from throwing; it simply counts as not
// holding the catalogue.
bool HoldsCatalogue(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / kestrune::GameInformation::cataloguePath, ec);
}

// From /a/b this tests /a/b, /a and /, then gives up with an empty path.
std::filesystem::path Search(std::filesystem::path from) {
    for (int depth = 0; depth < kFoldersUp && !from.empty(); ++depth) {
        if (HoldsCatalogue(from)) return from;
        // The root folder is its own parent, so without this stop it would be tested again until
        // the depth ran out.
        if (from == from.parent_path()) break;
        from = from.parent_path();
    }
    return {};
}

}  // namespace

std::string AssetSearch::NotFoundMessage() const {
    std::string where;
    for (const std::string& place : looked) where += "\n  " + place;
    return std::string("no game content: ") + kestrune::GameInformation::cataloguePath +
           " is in none of the places looked in:" + where +
           "\nInstall the game (cmake --install) or set KESTRUNE_ASSET_ROOT to the folder that holds Assets/.";
}

AssetSearch FindAssetRoot(const char* argv0) {
    AssetSearch s;
    // The player named the place: only there.
    if (const char* env = std::getenv("KESTRUNE_ASSET_ROOT"); env && *env) {
        s.looked.push_back(std::string(env) + " ($KESTRUNE_ASSET_ROOT)");
        if (HoldsCatalogue(env)) s.root = env;
        return s;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    if (!exe.empty()) {
        // Installed: PREFIX/games/kestrune with PREFIX/share/kestrune/Assets.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "kestrune";
        s.looked.push_back(installed.string() + " (beside the installed program)");
        if (HoldsCatalogue(installed)) {
            s.root = installed;
            return s;
        }
        s.looked.push_back(exe.parent_path().string() + " and the folders above it (the program's folder)");
        if (auto found = Search(exe.parent_path()); !found.empty()) {
            s.root = found;
            return s;
        }
    }
    const auto cwd = std::filesystem::current_path(ec);
    if (!cwd.empty()) {
        s.looked.push_back(cwd.string() + " and the folders above it (the working folder)");
        // An empty result leaves root empty, which found() reports as failure.
        s.root = Search(cwd);
    }
    return s;
}

}  // namespace app
