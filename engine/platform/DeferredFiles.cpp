/*
 * Keeps a table from path to package, with one set of packages asked for and one of packages
 * arrived. A want on a file that is not there passes its package's name to the fetch callback
 * once; arrival or failure clears that mark, so a want after a failure fetches again. Lookups
 * share one path normaliser with the table.
 */
#include "engine/platform/DeferredFiles.h"

namespace engine {
namespace {
// "./Assets/x.png", "/Assets/x.png" and "Assets/x.png" are one file: the game's asset root is
// the current folder in the browser, and the sprite library resolves paths against it.
std::string Key(const std::filesystem::path& file) {
    std::string s = file.lexically_normal().generic_string();
    while (s.starts_with("./")) s.erase(0, 2);
    while (s.starts_with('/')) s.erase(0, 1);
    return s;
}
}  // namespace

void DeferredFiles::Add(const std::filesystem::path& file, const std::string& package, int width, int height) {
    files_[Key(file)] = File{package, width, height};
}

void DeferredFiles::Arrived(const std::string& package) {
    arrived_.insert(package);
    asked_.erase(package);
}

void DeferredFiles::Failed(const std::string& package) { asked_.erase(package); }

bool DeferredFiles::Pending(const std::filesystem::path& file) const {
    if (files_.empty()) return false;
    auto it = files_.find(Key(file));
    return it != files_.end() && !arrived_.contains(it->second.package);
}

bool DeferredFiles::Want(const std::filesystem::path& file) {
    if (files_.empty()) return false;
    auto it = files_.find(Key(file));
    if (it == files_.end() || arrived_.contains(it->second.package)) return false;
    // The mark is set before the call, so a fetch that reports back at once finds it and clears
    // it.
    if (asked_.insert(it->second.package).second && fetch_) fetch_(it->second.package);
    return true;
}

bool DeferredFiles::PictureSize(const std::filesystem::path& file, int& width, int& height) const {
    auto it = files_.find(Key(file));
    // Add's default size of 0 means no size is known; width and height then stay untouched.
    if (it == files_.end() || it->second.width <= 0 || it->second.height <= 0) return false;
    width = it->second.width;
    height = it->second.height;
    return true;
}

}  // namespace engine
