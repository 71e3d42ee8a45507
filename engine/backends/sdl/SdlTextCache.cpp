/*
 * Keeps rendered text runs in a fixed set of slots, found by hashing text, font, size and
 * boldness. Each slot's `next` links it either into its bucket's chain or into the free list,
 * never both. Callers try Find first and Insert after a miss; Insert takes a free slot, evicting
 * through Remove when there is none.
 */
#include "engine/backends/sdl/SdlTextCache.h"

#include <algorithm>

namespace engine {
namespace {
// FNV-1a over the bytes of a view, continued from `h`.
std::uint64_t Mix(std::uint64_t h, std::string_view bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}
}  // namespace

SdlTextCache::SdlTextCache(std::size_t capacity) : slots_(std::max<std::size_t>(capacity, 1)) {
    // A power of two at least twice the slot count: capacity 100 gives 256 buckets, so chains stay
    // short.
    std::size_t buckets = 1;
    while (buckets < slots_.size() * 2) buckets <<= 1;
    buckets_.assign(buckets, kNone);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].font.reserve(kFontRoom);
        slots_[i].text.reserve(kTextRoom);
        slots_[i].next = i + 1 < slots_.size() ? static_cast<std::uint32_t>(i + 1) : kNone;
    }
    free_ = 0;
}

std::uint64_t SdlTextCache::Hash(const SdlTextQuery& q) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    h = Mix(h, q.text);
    h = (h ^ 0xffu) * 0x100000001b3ull;  // keeps "ab"+"c" apart from "a"+"bc"
    h = Mix(h, q.font);
    h = (h ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(q.size))) * 0x100000001b3ull;
    return (h ^ (q.bold ? 1u : 2u)) * 0x100000001b3ull;
}

SdlTextCache::Entry* SdlTextCache::Find(const SdlTextQuery& q) {
    const std::uint64_t h = Hash(q);
    for (std::uint32_t i = buckets_[Bucket(h)]; i != kNone; i = slots_[i].next) {
        Slot& s = slots_[i];
        // The hash rejects most mismatches cheaply; the full comparison settles collisions.
        if (s.hash == h && s.size == q.size && s.bold == q.bold && s.text == q.text && s.font == q.font)
            return &s.entry;
    }
    return nullptr;
}

// Does not look for an existing equal key. An evicted texture is handed back through `evicted`,
// not destroyed here.
SdlTextCache::Entry& SdlTextCache::Insert(const SdlTextQuery& q, SDL_Texture*& evicted) {
    evicted = nullptr;
    if (free_ == kNone) {
        // Full: the entry drawn longest ago makes room. A miss renders a run with SDL_ttf, which
        // costs far more than this walk.
        std::size_t oldest = 0;
        for (std::size_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].entry.lastUsed < slots_[oldest].entry.lastUsed) oldest = i;
        // Read before Remove, which resets the entry.
        evicted = slots_[oldest].entry.texture;
        Remove(oldest);
    }
    const std::uint32_t i = free_;
    Slot& s = slots_[i];
    // Must precede the chain linking below, which overwrites `next`.
    free_ = s.next;
    s.font.assign(q.font);
    s.text.assign(q.text);
    s.size = q.size;
    s.bold = q.bold;
    s.taken = true;
    s.hash = Hash(q);
    s.entry = Entry{};
    s.entry.slot = i;
    std::uint32_t& head = buckets_[Bucket(s.hash)];
    s.next = head;
    head = i;
    ++size_;
    return s.entry;
}

// The slot must be taken: the walk ends only on finding it in its chain.
void SdlTextCache::Remove(std::size_t slot) {
    Slot& s = slots_[slot];
    std::uint32_t* link = &buckets_[Bucket(s.hash)];
    while (*link != slot) link = &slots_[*link].next;
    *link = s.next;
    s.taken = false;
    s.entry = Entry{};
    s.next = free_;
    free_ = static_cast<std::uint32_t>(slot);
    --size_;
}

}  // namespace engine
