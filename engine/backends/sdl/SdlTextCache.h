// The text textures a window keeps, by (font, pixel size, bold, text), in a fixed number of
// entries made when the device is. Each entry's key strings keep their room when the entry is
// taken for another run, so a frame that shows a text never shown before (a new score, a count)
// finds its place without a heap allocation; a key longer than the room an entry was given grows
// that entry's string once, and it keeps the larger room from then on. When every entry is
// taken, the one drawn longest ago makes room (its texture is handed back to be destroyed).
//
//   SdlTextCache cache(1024);
//   if (SdlTextCache::Entry* e = cache.Find(query)) draw(e->texture);
//   else { SdlTextCache::Entry& e = cache.Insert(query, evicted); e.texture = make(); }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Texture;

namespace engine {

// A text run's key as a draw gives it: views of the draw's own strings.
struct SdlTextQuery {
    std::string_view font;
    int size;
    bool bold;
    std::string_view text;
};

class SdlTextCache {
public:
    static constexpr std::size_t kDefaultCapacity = 1024;
    // Room each entry's key strings are made with: the game's runs are short (a label, a score).
    static constexpr std::size_t kFontRoom = 32, kTextRoom = 64;

    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
        std::uint32_t slot = 0;  // where it lives (set by the cache)
    };

    explicit SdlTextCache(std::size_t capacity = kDefaultCapacity);

    // The entry of this run; null when it has none.
    [[nodiscard]] Entry* Find(const SdlTextQuery& query);
    // A fresh entry for a run that has none (Find gave null). When the cache was full, `evicted`
    // is the texture of the entry that made room (the caller destroys it), else null.
    [[nodiscard]] Entry& Insert(const SdlTextQuery& query, SDL_Texture*& evicted);
    // The text of an entry's key, a terminated string for as long as the entry is there.
    [[nodiscard]] const std::string& TextOf(const Entry& e) const { return slots_[e.slot].text; }
    // Drops an entry Insert gave whose texture could not be made.
    void Forget(const Entry& e) { Remove(e.slot); }
    // Drops every entry last used before frame `before`, handing each texture to `destroy`.
    template <typename Destroy>
    void DropUnusedSince(std::int64_t before, Destroy&& destroy) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].taken && slots_[i].entry.lastUsed < before) {
                destroy(slots_[i].entry.texture);
                Remove(i);
            }
    }
    // Every entry's texture, for the device's teardown.
    template <typename Visit>
    void ForEachTexture(Visit&& visit) const {
        for (const Slot& s : slots_)
            if (s.taken) visit(s.entry.texture);
    }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::size_t capacity() const { return slots_.size(); }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    struct Slot {
        std::string font, text;
        int size = 0;
        bool bold = false;
        bool taken = false;
        std::uint64_t hash = 0;
        std::uint32_t next = kNone;  // the bucket's next slot, or the next free one
        Entry entry;
    };
    [[nodiscard]] static std::uint64_t Hash(const SdlTextQuery& q);
    [[nodiscard]] std::size_t Bucket(std::uint64_t hash) const { return hash & (buckets_.size() - 1); }
    void Remove(std::size_t slot);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> buckets_;  // a power of two, twice the slots or more
    std::uint32_t free_ = kNone;
    std::size_t size_ = 0;
};

}  // namespace engine
