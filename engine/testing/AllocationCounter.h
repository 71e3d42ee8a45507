// Counts the heap allocations of a whole program, for tests and benchmarks that prove a frame
// which should not allocate does not. Linking the allocation_counter library is what counts: it
// replaces malloc and its family (calloc, realloc, aligned_alloc, memalign, posix_memalign) and
// operator new in every form (plain, array, aligned, nothrow), which lands there, so what C
// libraries (SDL, SDL_ttf, freetype) allocate is counted too.
//
// `thread_allocation_counter` is the same with only the per-thread count (the game links it for
// `--benchmark`'s figure: no counter shared between threads).
//
// In a sanitizer build the sanitizer's allocator owns malloc, so only operator new is counted
// there (C libraries calling malloc directly are not).
#pragma once

#include <cstdint>

namespace engine::test {

// Every thread's allocations (not in `thread_allocation_counter`).
[[nodiscard]] std::int64_t AllocationCount();
// The calling thread's allocations.
[[nodiscard]] std::int64_t ThreadAllocationCount();
// From now on (or no longer) tell apart the allocations other libraries make (SDL, SDL_ttf,
// FreeType, HarfBuzz, the GL driver) from ours, by the first frame up the stack that is not the
// C or C++ runtime: slow, for benchmarks only (not in `thread_allocation_counter`, nor where a
// sanitizer owns malloc).
void CountLibraryAllocations(bool on);
// Of AllocationCount(), those other libraries made while that was on.
[[nodiscard]] std::int64_t LibraryAllocationCount();

}  // namespace engine::test
