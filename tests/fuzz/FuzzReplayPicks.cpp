// The replay command's picks: any text is either refused with a reason or a list of tiles of the
// board, which the rules model then plays through to a win, a loss or a refused pick.
#include <cstdint>
#include <memory>

#include "engine/core/Random.h"
#include "gameplay/model/Solver.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/ReplayPicks.h"

namespace {

// Nine tiles on two layers, three types: small enough that fuzzed picks win, lose and get refused.
const kestrune::DealtBoard& Board() {
    static const kestrune::DealtBoard board = [] {
        auto layout = std::make_shared<kestrune::BoardLayout>(kestrune::BoardLayout::FromTiles({{0, {0, 0}},
                                                                                                {0, {2, 0}},
                                                                                                {0, {4, 0}},
                                                                                                {0, {0, 2}},
                                                                                                {0, {2, 2}},
                                                                                                {0, {4, 2}},
                                                                                                {1, {1, 1}},
                                                                                                {1, {3, 1}},
                                                                                                {1, {5, 5}}},
                                                                                               2));
        kestrune::DealRules rules;
        rules.levelName = "fuzz";
        rules.typeIds = {0, 1, 2};
        rules.usedTileTypeCount = 3;
        engine::Rng rng(7);
        return kestrune::DealBoard(layout, rules, rng);
    }();
    return board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kestrune::fuzz::ContentRoot();
    const kestrune::DealtBoard& board = Board();
    std::vector<int> picks;
    std::string error;
    if (!kestrune::tools::ReadReplayPicks(kestrune::fuzz::Text(data, size), *board.layout, picks, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const int p : picks)
        if (p < 0 || static_cast<size_t>(p) >= board.size()) __builtin_trap();
    std::string why;
    const bool won = kestrune::ReplayPicks(board, kestrune::RulesConfig{}, picks, &why);
    if (!won && why.empty()) __builtin_trap();
    return 0;
}
