// Decides whether a dealt board can be cleared within the bar's slots without help items, and
// proves it: a winnable board comes with the winning picks (a certificate that ReplayPicks plays
// through the rules model to the win); "unwinnable" is said only when the search was exhaustive;
// a search cut short by its limit or by cancellation says "unknown".
//
// The solver knows every tile's type, the covered and question-mark tiles' too, and plays each
// pick to the end of its flight before the next (a triple clears as its third tile lands; the
// level is lost when a tile lands in a full bar without completing a triple).
//
// Search (depth first, one pick per step):
//  - state: the set of tiles picked; the bar follows from it (per type, picked mod 3), so the
//    memo keys states by a 128-bit Zobrist hash of that set and never revisits a state that was
//    searched to the end without a win;
//  - moves: the revealed tiles whose pick does not lose at once;
//  - symmetry: revealed tiles of one type that lie over nothing still on the board are
//    interchangeable for ever after (nothing can cover them again, they uncover nothing), so only
//    the first of them is tried;
//  - order, as the bot plays: first a pick that completes a triple, then one that joins a type
//    already in the bar, then the rest; within a group, the pick that uncovers the most tiles.
// A board without tiles is unwinnable: the game's win comes with the last triple's clear.
// Safe to run on any thread; many solves may run at once (each owns its memory). Cancel by
// setting the flag; the solve returns within about a millisecond.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/model/Board.h"
#include "gameplay/model/RulesModel.h"

namespace kestrune {

struct SolveOptions {
    double limitMs = 100;        // <= 0: no time limit
    std::int64_t maxNodes = -1;  // < 0: no limit on the picks tried (tests use it)
    std::int32_t maxTile = 7;    // the bar's slots (8 with the extra cell)
    const std::atomic<bool>* cancel = nullptr;
    std::size_t memoLimit = std::size_t(1) << 22;  // states remembered at most (16 bytes each)
};

enum class SolveVerdict : std::uint8_t { Winnable, Unwinnable, Unknown };
[[nodiscard]] const char* SolveVerdictName(SolveVerdict v);  // "winnable", "unwinnable", "unknown"

struct SolveResult {
    SolveVerdict verdict = SolveVerdict::Unknown;
    std::vector<int> picks;  // tile indices of the board, in order (winnable only)
    double ms = 0;
    std::int64_t nodes = 0;  // picks tried
};

[[nodiscard]] SolveResult Solve(const DealtBoard& board, const SolveOptions& options = {});

// Plays `picks` through a model of `board`, each pick landing before the next, and runs the
// clock on until the level ends. True when the level is won with them; otherwise `why` says
// which pick was refused or lost.
[[nodiscard]] bool ReplayPicks(const DealtBoard& board, const RulesConfig& config, const std::vector<int>& picks,
                               std::string* why = nullptr);

}  // namespace kestrune
