#include "engine/testing/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KESTRUNE_SANITIZER_OWNS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTRUNE_SANITIZER_OWNS_MALLOC 1
#endif

namespace {
std::atomic<std::int64_t> gAllocations{0};
void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

// aligned_alloc wants a size that is a multiple of the alignment (a sanitizer's checks it).
std::size_t AlignedSize(std::size_t n, std::size_t a) { return ((n ? n : 1) + a - 1) / a * a; }
}  // namespace

#ifndef KESTRUNE_SANITIZER_OWNS_MALLOC
// Every heap allocation of the program goes through glibc's malloc family: counting there misses
// nothing. The replacements forward to glibc's own entry points.
// The names are glibc's (reserved to the implementation, which is whom we call).
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}
// NOLINTEND(bugprone-reserved-identifier)

extern "C" {
void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    Count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {
// operator new in every form lands in the functions above (counted once there).
void* Allocate(std::size_t n) { return std::malloc(n ? n : 1); }
void* AllocateAligned(std::size_t n, std::align_val_t align) {
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, AlignedSize(n, a));
}
}  // namespace
#else
namespace {
void* Allocate(std::size_t n) {
    Count();
    return std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t align) {
    Count();
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, AlignedSize(n, a));
}
}  // namespace
#endif

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace engine::test {
std::int64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace engine::test
