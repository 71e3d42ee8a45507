// The window's text-texture cache: a run is found by every part of its key, a full cache makes
// room from the entry drawn longest ago, and taking entries for new runs (a score counting up)
// allocates nothing once the cache is made.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlTextCache.h"
#include "engine/testing/AllocationCounter.h"

namespace engine::test {
namespace {

// Stand-ins: the cache never looks at its textures.
SDL_Texture* Fake(std::uintptr_t n) { return reinterpret_cast<SDL_Texture*>(n); }

SdlTextCache::Entry& Put(SdlTextCache& cache, const SdlTextQuery& q, std::uintptr_t texture, std::int64_t frame) {
    SDL_Texture* evicted = nullptr;
    SdlTextCache::Entry& e = cache.Insert(q, evicted);
    e.texture = Fake(texture);
    e.lastUsed = frame;
    return e;
}

TEST(SdlTextCache, ARunIsFoundByItsWholeKeyAndByNothingLess) {
    SdlTextCache cache(16);
    const std::vector<SdlTextQuery> keys = {
        {"", 20, false, "Score 10"}, {"", 21, false, "Score 10"},
        {"", 20, true, "Score 10"},  {"Fonts/Other.ttf", 20, false, "Score 10"},
        {"", 20, false, "Score 1"},  {"", 20, false, ""},
        {"ab", 20, false, "c"},      {"a", 20, false, "bc"},  // the same bytes split differently
    };
    for (std::size_t i = 0; i < keys.size(); ++i) Put(cache, keys[i], i + 1, 0);
    ASSERT_EQ(cache.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SdlTextCache::Entry* e = cache.Find(keys[i]);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->texture, Fake(i + 1)) << i;
        EXPECT_EQ(cache.TextOf(*e), std::string(keys[i].text)) << i;
    }
    EXPECT_EQ(cache.Find({"", 22, false, "Score 10"}), nullptr);
}

TEST(SdlTextCache, AFullCacheMakesRoomFromTheRunDrawnLongestAgoAndDropsOnlyOldRuns) {
    SdlTextCache cache(4);
    const std::string texts[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 4; ++i) Put(cache, {"", 20, false, texts[i]}, i + 1, 10 + i);
    cache.Find({"", 20, false, "a"})->lastUsed = 20;  // "b" (frame 11) is now the oldest

    SDL_Texture* evicted = nullptr;
    SdlTextCache::Entry& e = cache.Insert({"", 20, false, "e"}, evicted);
    e.lastUsed = 21;
    EXPECT_EQ(evicted, Fake(2));
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.Find({"", 20, false, "b"}), nullptr);
    for (const char* kept : {"a", "c", "d", "e"}) EXPECT_NE(cache.Find({"", 20, false, kept}), nullptr) << kept;

    // "c" (12) and "d" (13) were last drawn before frame 14: dropped, their textures handed back.
    std::vector<SDL_Texture*> dropped;
    cache.DropUnusedSince(14, [&](SDL_Texture* t) { dropped.push_back(t); });
    EXPECT_EQ(dropped, (std::vector<SDL_Texture*>{Fake(3), Fake(4)}));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.Find({"", 20, false, "c"}), nullptr);
    // Their entries are free again; a forgotten entry too.
    Put(cache, {"", 20, false, "f"}, 6, 22);
    cache.Forget(Put(cache, {"", 20, false, "g"}, 7, 22));
    EXPECT_EQ(cache.Find({"", 20, false, "g"}), nullptr);
    EXPECT_NE(cache.Find({"", 20, false, "f"}), nullptr);
    EXPECT_EQ(cache.size(), 3u);
}

TEST(SdlTextCache, NewRunsTakeTheirPlaceWithoutAllocating) {
    SdlTextCache cache(64);
    // Every score of a long level: more runs than entries, so entries are taken again and again.
    std::vector<std::string> scores;
    for (int i = 0; i < 500; ++i) scores.push_back("Score " + std::to_string(i * 15));
    const std::int64_t before = AllocationCount();
    std::int64_t frame = 0;
    for (const std::string& s : scores) {
        const SdlTextQuery q{"", 40, true, s};
        if (!cache.Find(q)) Put(cache, q, 1, ++frame);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_EQ(cache.size(), 64u);
    EXPECT_NE(cache.Find({"", 40, true, scores.back()}), nullptr);
}

}  // namespace
}  // namespace engine::test
