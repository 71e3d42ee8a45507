/*
 * Hands out 16-byte-aligned blocks: a request up to kLargest maps to a size class, whose free list
 * is tried first, then the current chunk is carved. Free derives the class again from the caller's
 * byte count, since blocks carry no header. One mutex guards the lists and the chunk. Larger
 * requests, and all requests in sanitizer builds, go to the aligned operator new.
 */
#include "engine/core/SmallBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTRUNE_SMALL_BLOCKS_FROM_SYSTEM 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KESTRUNE_SMALL_BLOCKS_FROM_SYSTEM 1
#endif
#endif

namespace engine {
namespace {

#ifndef KESTRUNE_SMALL_BLOCKS_FROM_SYSTEM
constexpr std::size_t kClasses = SmallBlocks::kLargest / SmallBlocks::kGranule;
constexpr std::size_t kChunkBytes = 64 << 10;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
    unsigned char* chunk = nullptr;  // the rest of the chunk being carved
    std::size_t chunkLeft = 0;
};

// Never destroyed: blocks may be freed by objects that outlive static destruction.
Lists& TheLists() {
    static Lists* lists = new Lists;
    return *lists;
}

// Zero-based class, rounding up: 1 to 16 bytes give 0, 17 gives 1, 1024 gives 63. Zero bytes would
// wrap around, so callers raise it to 1 first.
std::size_t ClassOf(std::size_t bytes) { return (bytes + SmallBlocks::kGranule - 1) / SmallBlocks::kGranule - 1; }
#endif

}  // namespace

bool SmallBlocks::pooled() {
#ifndef KESTRUNE_SMALL_BLOCKS_FROM_SYSTEM
    return true;
#else
    return false;
#endif
}

void* SmallBlocks::Allocate(std::size_t bytes) {
#ifndef KESTRUNE_SMALL_BLOCKS_FROM_SYSTEM
    if (bytes == 0) bytes = 1;
    if (bytes <= kLargest) {
        Lists& l = TheLists();
        const std::size_t c = ClassOf(bytes), size = (c + 1) * kGranule;
        std::lock_guard<std::mutex> guard(l.lock);
        if (FreeBlock* b = l.free[c]) {
            l.free[c] = b->next;
            return b;
        }
        if (l.chunkLeft < size) {
            // The chunk's tail (under 1 KB) is left unused; a new chunk of the system's.
            l.chunk = static_cast<unsigned char*>(::operator new(kChunkBytes, std::align_val_t(kGranule)));
            l.chunkLeft = kChunkBytes;
        }
        // The chunk's start and every size are multiples of kGranule, so each carved block stays
        // aligned.
        void* b = l.chunk;
        l.chunk += size;
        l.chunkLeft -= size;
        return b;
    }
#endif
    return ::operator new(bytes, std::align_val_t(kGranule));
}

void SmallBlocks::Free(void* block, [[maybe_unused]] std::size_t bytes) noexcept {
    if (!block) return;
#ifndef KESTRUNE_SMALL_BLOCKS_FROM_SYSTEM
    if (bytes == 0) bytes = 1;
    if (bytes <= kLargest) {
        Lists& l = TheLists();
        const std::size_t c = ClassOf(bytes);
        std::lock_guard<std::mutex> guard(l.lock);
        // The link overwrites the block's own first bytes; even the smallest class, 16 bytes, has
        // room for it.
        auto* b = static_cast<FreeBlock*>(block);
        b->next = l.free[c];
        l.free[c] = b;
        return;
    }
#endif
    ::operator delete(block, std::align_val_t(kGranule));
}

}  // namespace engine
