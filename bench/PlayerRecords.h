// Saved players for the benchmarks that run the real program: a settings.json holding the game's
// record ("Data", a JSON text), written into a data folder, and the catalogue's largest level.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

struct LevelPlace {
    int chapter = 0, level = 0, tiles = 0;
};

// The catalogue's level with the most tiles (its chapter and index there), read from the assets.
[[nodiscard]] LevelPlace LargestLevel(const std::filesystem::path& assetRoot);

// A player past the tutorial. With `everyChapterOpen` every chapter is unlocked and every level
// of it but the last won; else only the first chapter is open, up to its fourth level. `playing`
// is the level the record was last on (the play scene opens it).
void WriteReturningPlayer(const std::filesystem::path& dataDir, const std::filesystem::path& assetRoot,
                          bool everyChapterOpen, LevelPlace playing);

}  // namespace bench
