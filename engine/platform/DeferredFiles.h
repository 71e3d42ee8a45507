// Files of the game that are not there yet but are on their way. The browser build downloads a
// later chapter's art and music when the game first wants one of its files, not with the page;
// until its package arrives each such file is an empty placeholder (so folder listings see it).
// Readers that would open one ask here first: a sprite draws nothing meanwhile (its size is
// known from the package's table) and appears once its package is in; the music waits for its
// track. The desktop installs none of this (every file is there): no service, nothing pending.
//
//   deferred.Add("Assets/Sprites/Chapter2Background.png", "chapter2", 1080, 1920);
//   if (deferred.Pending(file)) deferred.Want(file);   // asks once for its package
//   deferred.Arrived("chapter2");                       // the platform, once its files are written
//
// Main thread only (the browser has no other).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace engine {

class DeferredFiles {
public:
    // Called with a package's name when one of its files is first wanted (and again after a
    // failure, at the next want).
    using Fetch = std::function<void(const std::string& package)>;
    explicit DeferredFiles(Fetch fetch) : fetch_(std::move(fetch)) {}

    // `file` belongs to `package`; a picture gives its pixel size.
    void Add(const std::filesystem::path& file, const std::string& package, int width = 0, int height = 0);
    // The files of `package` are in place now; or its fetch failed and may be asked for again.
    void Arrived(const std::string& package);
    void Failed(const std::string& package);

    // Whether `file` is one of them and has not arrived.
    [[nodiscard]] bool Pending(const std::filesystem::path& file) const;
    // Asks for the package of a pending file, once until it arrives or fails. Returns Pending.
    bool Want(const std::filesystem::path& file);
    // The pixel size the package's table gives for a deferred picture (arrived or not).
    [[nodiscard]] bool PictureSize(const std::filesystem::path& file, int& width, int& height) const;
    // How many times something on screen had to do without a pending file (sprites drawn as
    // nothing): a frame whose count did not move showed everything it drew.
    [[nodiscard]] std::uint64_t waits() const { return waits_; }
    void CountWait() { ++waits_; }
    [[nodiscard]] bool empty() const { return files_.empty(); }

private:
    struct File {
        std::string package;
        int width = 0, height = 0;
    };
    std::map<std::string, File, std::less<>> files_;  // by the path as given, normalised
    std::set<std::string, std::less<>> arrived_, asked_;
    Fetch fetch_;
    std::uint64_t waits_ = 0;
};

}  // namespace engine
