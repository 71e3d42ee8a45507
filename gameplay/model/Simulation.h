// Dealing and playing levels on the rules model, with no engine: the entry points of the tools
// (`deal`, `simulate`, `solve`, `replay`) and of the designers' read-outs (the editor's live
// difficulty, the statistics' bot columns, the content pipeline).
//
//   LevelSetup setup = LevelSetup::Make(level, chapter, catalogue.comboInfo);   // once per level
//   DealtBoard board = DealLevel(setup, seed);            // the board `deal --seed` prints
//   PlayResult one   = PlayLevel(setup, policy, seed);    // one bot play of that board
//   SimulationSummary all = Simulate(setup, policy, seed, runs, threads);  // runs seed, seed+1, ...
//
// A LevelSetup is read only once made: share one between threads. Every play owns its model and
// its generator, so Simulate gives the same figures for any thread count.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/ChapterInfo.h"
#include "content/ComboInfo.h"
#include "content/LevelInfo.h"
#include "gameplay/model/Board.h"
#include "gameplay/model/ModelBot.h"
#include "gameplay/model/RulesModel.h"

namespace kestrune {

struct LevelSetup {
    std::shared_ptr<const BoardLayout> layout;
    DealRules rules;
    RulesConfig config;
    std::vector<std::string> problems;  // why the level cannot be played (empty: it can)

    // `tutorialMap` 1 deals the second tutorial map's fixed triple; multiplier and addition are
    // the remote tuning values of the type count (their defaults 1 and 0 in the tools).
    [[nodiscard]] static LevelSetup Make(LevelInfo& level, const ChapterInfo& chapter, const ComboInfo& combo,
                                         int tutorialMap = -1, int multiplier = 1, int addition = 0);
    [[nodiscard]] bool playable() const { return problems.empty(); }
};

struct PlayResult {
    bool won = false;
    bool lost = false;
    bool stuck = false;  // neither within the frame limit
    int picks = 0;       // tiles that left the board (the bot's and the hint's)
    int undos = 0, hints = 0, shuffles = 0;
    std::int32_t score = 0;
    int frames = 0;
};

struct SimulationSummary {
    int runs = 0, wins = 0, losses = 0, stuck = 0;
    double picks = 0, undos = 0, hints = 0, shuffles = 0;  // totals over the runs
    int threads = 1;
    double seconds = 0;
    bool cancelled = false;
    [[nodiscard]] double winRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0; }
    [[nodiscard]] double meanPicks() const { return runs > 0 ? picks / runs : 0; }
};

// The frame the bot's plays run at: one flight, so every pick costs one frame.
inline constexpr double kBotFrameSeconds = 0.4;

[[nodiscard]] DealtBoard DealLevel(const LevelSetup& setup, std::uint64_t seed);
// A model of the board dealt with `seed`, its generator where the deal left it.
[[nodiscard]] RulesModel StartModel(const LevelSetup& setup, std::uint64_t seed, bool recordEvents = false);
[[nodiscard]] PlayResult PlayLevel(const LevelSetup& setup, const PlayPolicy& policy, std::uint64_t seed,
                                   int maxFrames = 20000);
// One player's memory for many plays in a row (a thread's share of Simulate): the deal's lists
// and the model are reused, so a play allocates almost nothing.
class Player {
public:
    Player();
    ~Player();
    [[nodiscard]] PlayResult Play(const LevelSetup& setup, const PlayPolicy& policy, std::uint64_t seed,
                                  int maxFrames = 20000);

private:
    struct Memory;
    std::unique_ptr<Memory> memory_;
};
// Plays seeds seed, seed + 1, ... seed + runs - 1 on `threads` threads (0: every core); stops
// early when `cancel` becomes true (the summary then counts the plays made).
[[nodiscard]] SimulationSummary Simulate(const LevelSetup& setup, const PlayPolicy& policy, std::uint64_t seed,
                                         int runs, int threads = 0, const std::atomic<bool>* cancel = nullptr);

}  // namespace kestrune
