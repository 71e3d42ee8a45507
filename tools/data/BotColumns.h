// The rules model's view of every catalogue level for the per-level export, over N seeded deals
// (deal i of every level is seeded with seed + i, so two runs with the same arguments give the
// same figures, on any number of threads):
//  - the bot: the share of deals it wins and its mean picks per play (won or lost);
//  - the solver: the share of deals it proves winnable without help items. A deal the search
//    cannot decide within its time limit counts as not proven; such deals are reported (the
//    limit is wall-clock time, so only this share can vary with the machine's load).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/GameInformation.h"
#include "gameplay/model/ModelBot.h"

namespace kestrune::datatools {

struct BotColumnOptions {
    int botDeals = 0;     // 0: no bot columns
    int solverDeals = 0;  // 0: no solver column
    std::uint64_t seed = 1;
    PlayPolicy policy;
    double solverLimitMs = 100;  // per deal
    int threads = 0;             // 0: every core
    // Called once per level as its fields are done, on the thread that made them.
    std::function<void()> onLevelDone;
};

struct BotColumns {
    // One row per entry of the catalogue's levelInfos: the bot's win rate (three decimals) and
    // mean picks (two), then the solver's share (three); empty fields for a level that cannot be
    // dealt.
    std::vector<std::vector<std::string>> rows;
    // "level 7: 3 of 20 deals undecided within 100 ms", one per level concerned.
    std::vector<std::string> warnings;
};

[[nodiscard]] BotColumns ComputeBotColumns(GameInformation& catalogue, const BotColumnOptions& options);

}  // namespace kestrune::datatools
