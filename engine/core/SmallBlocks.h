// Memory for the engine's many small objects that come and go during play: nodes, components,
// the anchors their handles share and the lists of a node's children and components. A tile
// that flies to the bar is a handful of nodes and components made and destroyed again; from
// malloc that was several allocations a frame. Blocks of up to kLargest bytes come from free
// lists, one per 16-byte size class, filled from 64 KB chunks; a freed block goes back on its
// list and is never handed back to the system, so once play has made as many of each size as it
// keeps at once, making more allocates nothing. Thread-safe (one lock; the first scene is built
// on another thread). In sanitizer builds every block is the system's own, so the sanitizer
// still sees each use after free.
#pragma once

#include <cstddef>
#include <new>

namespace engine {

class SmallBlocks {
public:
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kGranule = 16;  // also the blocks' alignment

    // False in sanitizer builds (every block is the system's own there).
    [[nodiscard]] static bool pooled();
    [[nodiscard]] static void* Allocate(std::size_t bytes);
    // `bytes` as asked for at Allocate.
    static void Free(void* block, std::size_t bytes) noexcept;
};

// For the standard containers and std::allocate_shared.
template <typename T>
struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <typename U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
    [[nodiscard]] T* allocate(std::size_t n) { return static_cast<T*>(SmallBlocks::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SmallBlocks::Free(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const SmallBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
