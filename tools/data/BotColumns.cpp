#include "tools/data/BotColumns.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "engine/core/Random.h"
#include "gameplay/GameplaySimulator.h"

namespace kestrune::datatools {

namespace {

// The chapter whose tile types a level is dealt from: the first that lists it, else chapter 0.
int ChapterOf(const GameInformation& catalogue, const std::shared_ptr<LevelInfo>& level) {
    for (size_t c = 0; c < catalogue.chapterInfos.size(); ++c) {
        const auto& levels = catalogue.chapterInfos[c].levelInfos;
        if (std::find(levels.begin(), levels.end(), level) != levels.end()) return static_cast<int>(c);
    }
    return 0;
}

}  // namespace

bool ComputeBotColumns(const std::filesystem::path& projectRoot, const BotColumnOptions& options,
                       std::vector<std::vector<std::string>>& rows, std::string* error) {
    GameplaySimulator sim(projectRoot);
    if (!sim.ok()) {
        if (error)
            *error = (projectRoot / GameInformation::cataloguePath).string() + ": the catalogue could not be read";
        return false;
    }
    const GameInformation& catalogue = sim.catalogue();
    rows.clear();
    for (const auto& level : catalogue.levelInfos) {
        if (!level || !level->loadError.empty() || level->tileCount == 0 || level->tileCount % 3 != 0 ||
            catalogue.chapterInfos.empty() || options.deals < 1) {
            rows.push_back({"", ""});
            continue;
        }
        GameplaySimulator::Options play;
        play.chapter = ChapterOf(catalogue, level);
        play.useHelpItems = options.helpItems;
        int wins = 0;
        long long picks = 0;
        for (int i = 0; i < options.deals; ++i) {
            engine::Random::Seed(options.seed + static_cast<std::uint32_t>(i));
            const GameplaySimulator::Run run = sim.Play(level, play);
            wins += run.won ? 1 : 0;
            picks += run.picks;
        }
        const double n = options.deals;
        rows.push_back({fmt::format("{:.3f}", wins / n), fmt::format("{:.2f}", static_cast<double>(picks) / n)});
    }
    return true;
}

}  // namespace kestrune::datatools
