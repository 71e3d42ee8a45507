// Generating for a difficulty: shapes and design values are tried until a bot wins the level
// about as often as asked and the solver proves nearly every deal winnable (hard by design, not
// by an unlucky deal).
//
// For every shape (SearchShapes.h, at a depth that moves toward deeper stacks while the shapes
// come out too easy and back while they come out too hard) the values are walked from the
// easiest to the hardest: tile types 2 ... 15 (or fewer when asked), at each count three planting steps (none, an
// eighth and a quarter of the triples planted so that their third tile lies under a higher tile,
// over three layers and over two). A bisection over that ladder, with a quick measure of the
// bot at every step, finds the values whose win rate lies nearest the target. That candidate is
// then measured again on other seeds (the quick measure chose it, so its own plays would flatter
// it) and its deals are solved. A candidate counts when its rate lies inside the band by at
// least one standard error and the solver proves the asked share of deals; the search stops at
// one within half the band of the target and otherwise keeps the nearest that counts.
//
// Question marks are a share of the tiles that grows as the target falls (the bots and the
// solver read them like any tile, so they do not move the figures; a person cannot).
//
// Everything is seeded from the search's seed and the solver is limited by the picks it may try,
// never by time: a seed gives the same level on any machine, under any load, on any thread count.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/ChapterInfo.h"
#include "content/ComboInfo.h"
#include "content/LevelInfo.h"
#include "gameplay/model/ModelBot.h"
#include "tools/editor/SearchShapes.h"

namespace kestrune::editor {

struct DifficultySearchSettings {
    double win = 0.6;   // the bot's win rate aimed at
    double band = 0.1;  // accepted: win - band ... win + band
    PlayPolicy policy;  // careful by default
    ShapeSpace space;
    std::optional<double> questionMarks;  // share of the tiles; default from the target
    int maxTypes = 15;                    // tile types at most (and at most the chapter's)
    std::uint64_t seed = 1;
    int threads = 1;
    int attempts = 40;      // shapes at most
    int quickRuns = 150;    // plays per step of the ladder
    int confirmRuns = 400;  // plays of a candidate, on seeds of their own
    int solverDeals = 50;
    double solverShare = 0.95;
    std::int64_t solverNodes = 40000;  // picks the solver may try on one deal
};

// One level as the search left it: the shape, its values and what was measured.
struct DifficultyCandidate {
    Shape shape;
    int usedTileTypeCount = 0, unknownTileCount = 0;
    int planted2 = 0, planted3 = 0;  // minNumberOfTileComboStayOn2Layer / 3Layer
    int revealTileCount = 0;
    int runs = 0, wins = 0;
    double rate = 0, low = 0, high = 0;  // the rate and its 95 % (Wilson) interval
    std::uint64_t botSeed = 0;           // plays used seeds botSeed ... botSeed + runs - 1
    int deals = 0, winnable = 0;
    std::uint64_t solverSeed = 0;
    bool inBand = false, proven = false;
    [[nodiscard]] double solverShare() const { return deals > 0 ? static_cast<double>(winnable) / deals : 0; }
    // The level record (grids, image, alternate type and values; index 0, no image path).
    [[nodiscard]] LevelInfo ToLevelInfo() const;
};

// One shape of the search and what became of it.
struct DifficultyAttempt {
    std::string shape;
    int tiles = 0, reveal = 0, layers = 0;
    int types = 0;        // of the candidate nearest the target (0: none measured)
    double rate = -1;     // its quick measure
    std::string outcome;  // "too easy", "too hard", "outside the band", "not proven", "in the band", "no shape"
};

struct DifficultySearchProgress {
    int attempt = 0, attempts = 0;
    int measurements = 0;
    bool haveBest = false;
    double bestRate = 0;
};

struct DifficultySearchResult {
    bool found = false;  // a level in the band and proven
    bool cancelled = false;
    std::optional<DifficultyCandidate> level;  // the one found, else the nearest measured
    std::vector<DifficultyAttempt> tried;
    int measurements = 0;  // bot measures of a setting, quick ones and confirmations
    std::string error;     // the settings cannot be searched (nothing tried)
};

// `chapter` gives the tile types dealt; `progress` is called on the searching thread after every
// measurement; setting `cancel` stops the search within one measurement.
[[nodiscard]] DifficultySearchResult SearchForDifficulty(
    const DifficultySearchSettings& settings, const ChapterInfo& chapter, const ComboInfo& combo,
    const std::atomic<bool>* cancel = nullptr,
    const std::function<void(const DifficultySearchProgress&)>& progress = {});

// The share of tiles dealt as question marks for a target win rate: none from 0.85 up, rising to
// 8 % at 0.4 and below.
[[nodiscard]] double QuestionMarkShare(double win);

}  // namespace kestrune::editor
