// TileDeal: the deal steps in the order the board's rules give them.
#include "gameplay/model/TileDeal.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kestrune {

// Assigns a type index to each candidate tile. Deal sets the quotas in whole triples, and every
// later step spends them through Give, which keeps left_ and leftTotal_ in step. The planting
// passes go first, while each type still holds whole triples, and share the cursors l_ (layer) and
// m_ (position in chosen); the random pass then fills whatever is still -1. The tutorial deal
// replaces both stages. Each draw advances the generator, so reordering steps changes the board a
// seed gives.
void TileDeal::Problem(std::string message) {
    if (logProblems) engine::Log::Error("Level {}: {}", levelName, message);
    // The push comes last because it moves the message away, and the log line above still needs
    // it.
    problems.push_back(std::move(message));
}

void TileDeal::Give(int candidate, std::int32_t typeIndex) {
    types[static_cast<size_t>(candidate)] = typeIndex;
    std::int32_t& left = left_[static_cast<size_t>(typeIndex)];
    // The tutorial triple can be given with no quota left (a tileCount below 3), so the counters
    // stop at zero instead of going negative.
    if (left > 0) {
        --left;
        --leftTotal_;
    }
}

int TileDeal::DrawFrom(const std::vector<int>& list) const {
    // An empty list returns before drawing, so it uses up no random number. A -1 can also come
    // from the list itself, and callers treat both as a failed attempt.
    if (list.empty()) return -1;
    return list[static_cast<size_t>(R().Range(0, static_cast<int>(list.size())))];
}

int TileDeal::FirstCovered(const std::vector<int>& list, int not1, int not2) const {
    // Skipping the two tiles already drawn matters when the third comes from the same layer as one
    // of them; otherwise a tile would count twice in its triple.
    for (int c : list)
        if (c >= 0 && c != not1 && c != not2 && candidates[static_cast<size_t>(c)].covered) return c;
    return -1;
}

void TileDeal::Remove(std::vector<int>& list, int candidate) {
    auto it = std::find(list.begin(), list.end(), candidate);
    if (it != list.end()) list.erase(it);
}

void TileDeal::TopUp() {
    if (!quotaExhausted_) {
        Problem("more tiles than its tile count allows for; the extra tiles are dealt in added triples");
        quotaExhausted_ = true;
    }
    // Successive top-ups walk through chosen in turn and wrap round, so the added triples spread
    // over the types in use.
    const std::int32_t type = chosen[static_cast<size_t>(topUpNext_ % static_cast<int>(chosen.size()))];
    ++topUpNext_;
    left_[static_cast<size_t>(type)] += 3;
    leftTotal_ += 3;
}

void TileDeal::Deal() {
    const size_t n = candidates.size();
    // Resetting the outputs and cursors lets the object deal again, but byLayer has lost its
    // planted tiles by then and must be refilled by the caller.
    types.assign(n, -1);
    planted.assign(n, false);
    chosen.clear();
    problems.clear();
    plantedOn3Layers = plantedOn2Layers = 0;
    l_ = m_ = topUpNext_ = 0;
    quotaExhausted_ = false;
    if (typeCount <= 0) {
        Problem("its chapter has no tile types; no tile gets a type");
        quota.clear();
        return;
    }
    // How many types this board uses.
    // In 64 bits: the remote factors are range-checked where they arrive, but a deal must not
    // overflow whatever it is given (2147483647 + 3 would ask for a negative number of types).
    const std::int64_t wanted = std::int64_t{usedTileTypeCount} * multiplier + addition;
    // With 5 used types, multiplier 2 and addition 1, 11 are wanted; a chapter of 8 types caps
    // that at 8.
    std::int32_t count = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, typeCount));
    if (count < 1) {
        Problem("it deals fewer than one tile type (usedTileTypeCount x multiplier + addition < 1); one is dealt");
        count = 1;
    }
    // Which types: distinct ones, in random order.
    std::vector<std::int32_t> pool(static_cast<size_t>(typeCount));
    for (std::int32_t i = 0; i < typeCount; ++i) pool[static_cast<size_t>(i)] = i;
    for (std::int32_t i = 0; i < count; ++i) {
        const int r = R().Range(0, static_cast<int>(pool.size()));
        chosen.push_back(pool[static_cast<size_t>(r)]);
        // Erasing the drawn entry is what keeps the chosen types distinct.
        pool.erase(pool.begin() + r);
    }
    // Whole triples per type, the first chosen types taking the odd ones.
    quota.assign(static_cast<size_t>(typeCount), 0);
    // 21 tiles over 3 types make 7 triples, so the quotas are 9, 6 and 6. A remainder below 3 gets
    // no quota here and is left to TopUp.
    for (std::int32_t t = 0, k = 0; t < tileCount / 3; ++t, k = (k + 1) % count)
        quota[static_cast<size_t>(chosen[static_cast<size_t>(k)])] += 3;
    left_ = quota;
    leftTotal_ = 0;
    for (std::int32_t q : left_) leftTotal_ += q;

    if (secondTutorialMap) {
        DealSecondTutorialMap();
        return;
    }
    PlantOnThreeLayers();
    PlantOnTwoLayers();
    DealRemaining();
}

void TileDeal::DealSecondTutorialMap() {
    std::vector<int> onLayer2;
    int onLayer1 = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].layer == 2) onLayer2.push_back(static_cast<int>(i));
        if (candidates[i].layer == 1 && onLayer1 < 0) onLayer1 = static_cast<int>(i);
    }
    if (onLayer2.size() >= 2 && onLayer1 >= 0) {
        std::int32_t j = 0;
        // Takes the lowest type index that has quota, not the first in chosen.
        for (std::int32_t t = 0; t < typeCount; ++t)
            if (left_[static_cast<size_t>(t)] > 0) {
                j = t;
                break;
            }
        for (int c : {onLayer2[0], onLayer2[1], onLayer1}) Give(c, j);
    } else {
        Problem("the second tutorial map needs two tiles on layer 2 and one on layer 1; its tiles are dealt at random");
    }
    // The rest at random, over all the chapter's types.
    for (size_t c = 0; c < candidates.size(); ++c) {
        if (types[c] >= 0) continue;
        if (leftTotal_ <= 0) TopUp();
        std::int32_t m;
        // Redraws until a type with quota comes up; the top-up check above guarantees that one
        // exists, so the loop can end.
        do m = R().Range(0, typeCount);
        while (left_[static_cast<size_t>(m)] < 1);
        Give(static_cast<int>(c), m);
    }
}

void TileDeal::PlantOnThreeLayers() {
    if (byLayer.size() <= 2) return;
    const int layers = static_cast<int>(byLayer.size());
    const int count = static_cast<int>(chosen.size());
    for (std::int32_t attempt = 0; attempt < minNumberOfTileComboStayOn3Layer; ++attempt) {
        // The window of three layers restarts at the top when it no longer fits: with 4 layers and
        // successful attempts, a runs 0, 1, 0, 1.
        const int a = l_ + 2 < layers ? l_ : 0;
        const int b = a + 1, c = a + 2;
        while (m_ < count && left_[static_cast<size_t>(chosen[static_cast<size_t>(m_)])] == 0) ++m_;
        // m_ only moves past types whose quota is spent, so reaching count means no triple is left
        // at all.
        if (m_ >= count) {
            Problem("more planting attempts than triples; the remaining attempts are skipped");
            return;
        }
        const int tile1 = DrawFrom(byLayer[static_cast<size_t>(a)]);
        const int tile2 = DrawFrom(byLayer[static_cast<size_t>(b)]);
        const int tile3 = FirstCovered(byLayer[static_cast<size_t>(c)], tile1, tile2);
        if (tile1 >= 0 && tile2 >= 0 && tile3 >= 0) {
            const std::int32_t type = chosen[static_cast<size_t>(m_)];
            for (int t : {tile1, tile2, tile3}) {
                Give(t, type);
                planted[static_cast<size_t>(t)] = true;
            }
            Remove(byLayer[static_cast<size_t>(a)], tile1);
            Remove(byLayer[static_cast<size_t>(b)], tile2);
            Remove(byLayer[static_cast<size_t>(c)], tile3);
            ++plantedOn3Layers;
            l_ = a + 1;
        } else {
            // A failed attempt still counts towards the number asked for; the next one tries the
            // same layers with fresh draws.
            l_ = a;
        }
    }
}

void TileDeal::PlantOnTwoLayers() {
    if (byLayer.size() <= 1) return;
    const int layers = static_cast<int>(byLayer.size());
    const int count = static_cast<int>(chosen.size());
    for (std::int32_t attempt = 0; attempt < minNumberOfTileComboStayOn2Layer; ++attempt) {
        const int upper = l_ + 1 < layers ? l_ : 0;
        const int lower = upper + 1;
        const auto& up = byLayer[static_cast<size_t>(upper)];
        const auto& low = byLayer[static_cast<size_t>(lower)];
        // The third tile favours the larger layer with probability 0.7; on equal sizes that is the
        // upper one.
        const float p = low.size() > up.size() ? 0.3f : 0.7f;
        const int third = R().Value() < p ? upper : lower;
        // Must precede the search below, which would never end without quota, and which would
        // index past chosen if the three-layer pass left m_ at count.
        if (leftTotal_ <= 0) {
            Problem("more planting attempts than triples; the remaining attempts are skipped");
            return;
        }
        while (left_[static_cast<size_t>(chosen[static_cast<size_t>(m_)])] == 0) m_ = (m_ + 1) % count;
        const int tile1 = DrawFrom(up);
        const int tile2 = DrawFrom(low);
        const int tile3 = FirstCovered(byLayer[static_cast<size_t>(third)], tile1, tile2);
        if (tile1 >= 0 && tile2 >= 0 && tile3 >= 0) {
            const std::int32_t type = chosen[static_cast<size_t>(m_)];
            for (int t : {tile1, tile2, tile3}) {
                Give(t, type);
                planted[static_cast<size_t>(t)] = true;
            }
            Remove(byLayer[static_cast<size_t>(upper)], tile1);
            Remove(byLayer[static_cast<size_t>(lower)], tile2);
            Remove(byLayer[static_cast<size_t>(third)], tile3);
            ++plantedOn2Layers;
        }
        // Moves down one layer whether or not the triple was planted, unlike the three-layer pass.
        l_ = lower;
    }
}

void TileDeal::DealRemaining() {
    const int count = static_cast<int>(chosen.size());
    for (size_t c = 0; c < candidates.size(); ++c) {
        if (types[c] >= 0) continue;
        if (leftTotal_ <= 0) TopUp();
        std::int32_t o;
        // Each type with quota left is equally likely, however much it has: 9 tiles left weigh no
        // more than 3.
        do o = R().Range(0, count);
        while (left_[static_cast<size_t>(chosen[static_cast<size_t>(o)])] < 1);
        Give(static_cast<int>(c), chosen[static_cast<size_t>(o)]);
    }
}

}  // namespace kestrune
