// The bot's view of every catalogue level for the per-level export: over N seeded deals, the
// share the bot wins and its mean picks per play (won or lost). Deal i of every level is seeded
// with seed + i, so two runs with the same arguments give the same figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrune::datatools {

struct BotColumnOptions {
    int deals = 0;
    std::uint32_t seed = 1;
    bool helpItems = false;  // start every play with help items and let the bot use them
};

// One row per entry of the catalogue's levelInfos under `projectRoot`: {win rate, mean picks},
// with three and two decimals; both empty for a level that cannot be dealt. False with `error`
// when the catalogue cannot be read.
[[nodiscard]] bool ComputeBotColumns(const std::filesystem::path& projectRoot, const BotColumnOptions& options,
                                     std::vector<std::vector<std::string>>& rows, std::string* error);

}  // namespace kestrune::datatools
