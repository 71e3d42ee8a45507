// The deal of tile types over a board, on plain indices so that it can be run and checked on its
// own: the number of types used, the quotas (whole triples per type), the triples planted so that
// their third tile lies under a higher tile, the fixed deal of the second tutorial map, and the
// random deal of the rest. DealBoard (Board.h) feeds it a board's tiles and keeps the result;
// the play scene's level start deals through it too.
//
// Random numbers come from `rng` (the shared generator when it is null), drawn in the order the
// board's rules give.
// A level that breaks a deal limit (no tile type, planting attempts beyond its triples, too few
// tiles for the second tutorial map's deal, more tiles than quotas) never loops or reads past a
// list: the problem is logged with the level's name and the remaining tiles are dealt whole
// triples at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace kestrune {

class TileDeal {
public:
    struct Candidate {
        std::int32_t layer = 0;
        bool covered = false;
    };

    // ---- input ----
    std::string levelName;              // names the level in error messages
    std::vector<Candidate> candidates;  // the non-empty tiles, in board order
    // Per layer, top layer first: candidate indices of the tiles the planting may use. The deal
    // removes the planted ones (the spawner's tileControllerRevealedInLayers follow). -1: not a candidate.
    std::vector<std::vector<int>> byLayer;
    std::int32_t tileCount = 0;  // the level's tile count (a multiple of 3)
    std::int32_t typeCount = 0;  // the chapter's tile types
    std::int32_t usedTileTypeCount = 0;
    std::int32_t multiplier = 1;  // remote "usedTileTypeCountMultiplier"
    std::int32_t addition = 0;    // remote "usedTileTypeCountAddition"
    std::int32_t minNumberOfTileComboStayOn3Layer = 0;
    std::int32_t minNumberOfTileComboStayOn2Layer = 0;
    bool secondTutorialMap = false;
    engine::Rng* rng = nullptr;  // null: the shared generator
    bool logProblems = true;     // false: only collected in `problems` (worker threads)

    // ---- output ----
    std::vector<std::int32_t> chosen;  // the N distinct type indices in random order
    std::vector<std::int32_t> quota;   // tiles per type index before the deal
    std::vector<std::int32_t> types;   // per candidate: its type index (-1 when none could be dealt)
    std::vector<bool> planted;         // per candidate: part of a planted triple
    int plantedOn3Layers = 0;
    int plantedOn2Layers = 0;
    std::vector<std::string> problems;  // the deal-limit errors that were logged

    // Runs the deal once.
    void Deal();

private:
    [[nodiscard]] engine::Rng& R() const { return rng ? *rng : engine::Random::Shared(); }
    void Problem(std::string message);
    void Give(int candidate, std::int32_t typeIndex);
    [[nodiscard]] int DrawFrom(const std::vector<int>& list) const;
    [[nodiscard]] int FirstCovered(const std::vector<int>& list, int not1, int not2) const;
    static void Remove(std::vector<int>& list, int candidate);
    // One more triple for the next chosen type when tiles outnumber the quotas.
    void TopUp();
    void DealSecondTutorialMap();
    void PlantOnThreeLayers();
    void PlantOnTwoLayers();
    void DealRemaining();

    std::vector<std::int32_t> left_;  // quota still to deal, per type index
    std::int32_t leftTotal_ = 0;
    int l_ = 0;
    int m_ = 0;
    int topUpNext_ = 0;
    bool quotaExhausted_ = false;
};

}  // namespace kestrune
