#include "engine/testing/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KESTRUNE_SANITIZER_OWNS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTRUNE_SANITIZER_OWNS_MALLOC 1
#endif

// Telling the libraries' allocations apart needs our malloc (not a sanitizer's) and the shared
// counter.
#if !defined(KESTRUNE_COUNT_THIS_THREAD_ONLY) && !defined(KESTRUNE_SANITIZER_OWNS_MALLOC)
#define KESTRUNE_CLASSIFIES_ALLOCATIONS 1
#define KESTRUNE_COUNTER_CODE __attribute__((section("kestrune_counter_text"), noinline))
#else
#define KESTRUNE_COUNTER_CODE
#endif

namespace {
// The program's own thread-local counter needs no lock and no cache line shared between threads
// (the game links only this one: its start-up reads levels on several threads at once).
thread_local std::int64_t tAllocations = 0;
#ifndef KESTRUNE_COUNT_THIS_THREAD_ONLY
std::atomic<std::int64_t> gAllocations{0};

#ifdef KESTRUNE_CLASSIFIES_ALLOCATIONS
// Who asked (CountLibraryAllocations): the first frame up the stack that is either in this
// program or in another library decides; the C and C++ runtimes in between are only plumbing
// (a std::string of ours grows through libstdc++). Slow (an unwind per allocation): benchmarks
// that want the split turn it on around what they measure.
std::atomic<bool> gClassify{false};
std::atomic<std::int64_t> gLibraryAllocations{0};
thread_local bool tClassifying = false;

// The linker names these; the names are its, not ours.
extern "C" char __executable_start;  // NOLINT(bugprone-reserved-identifier)
extern "C" char etext;
// The counter's own functions (below, marked KESTRUNE_COUNTER_CODE) lie in a section of their
// own, so the frames they add on top of every allocation are told apart from the program's.
extern "C" char __start_kestrune_counter_text;  // NOLINT(bugprone-reserved-identifier)
extern "C" char __stop_kestrune_counter_text;   // NOLINT(bugprone-reserved-identifier)

bool IsPlumbing(const char* file) {
    if (!file) return true;
    for (const char* name : {"libstdc++", "libc.so", "libgcc_s", "ld-linux", "libm.so"})
        if (std::strstr(file, name)) return true;
    return false;
}

KESTRUNE_COUNTER_CODE void Classify() {
    if (!gClassify.load(std::memory_order_relaxed) || tClassifying) return;
    tClassifying = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    for (int i = 0; i < n; ++i) {
        const auto* at = static_cast<const char*>(frames[i]);
        if (at >= &__start_kestrune_counter_text && at < &__stop_kestrune_counter_text) continue;
        if (at >= &__executable_start && at < &etext) break;  // ours
        Dl_info info{};
        if (dladdr(frames[i], &info) != 0 && IsPlumbing(info.dli_fname)) continue;
        gLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
        break;
    }
    tClassifying = false;
}

#else
void Classify() {}
#endif

KESTRUNE_COUNTER_CODE void Count() {
    ++tAllocations;
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    Classify();
}
#else
void Count() { ++tAllocations; }
#endif

// aligned_alloc wants a size that is a multiple of the alignment (a sanitizer's checks it).
std::size_t AlignedSize(std::size_t n, std::size_t a) { return ((n ? n : 1) + a - 1) / a * a; }
}  // namespace

#ifndef KESTRUNE_SANITIZER_OWNS_MALLOC
// Every heap allocation of the program goes through glibc's malloc family: counting there misses
// nothing. The replacements forward to glibc's own entry points.
// The names are glibc's (reserved to the implementation, which is whom we call).
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
// Calling malloc from the replacement would recurse, so the work goes to these entry points.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}
// NOLINTEND(bugprone-reserved-identifier)

extern "C" {
KESTRUNE_COUNTER_CODE void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
KESTRUNE_COUNTER_CODE void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
KESTRUNE_COUNTER_CODE void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
KESTRUNE_COUNTER_CODE void* aligned_alloc(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
KESTRUNE_COUNTER_CODE void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
KESTRUNE_COUNTER_CODE int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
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
KESTRUNE_COUNTER_CODE void* Allocate(std::size_t n) { return std::malloc(n ? n : 1); }
KESTRUNE_COUNTER_CODE void* AllocateAligned(std::size_t n, std::align_val_t align) {
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, AlignedSize(n, a));
}
}  // namespace
#else
namespace {
KESTRUNE_COUNTER_CODE void* Allocate(std::size_t n) {
    Count();
    return std::malloc(n ? n : 1);
}
KESTRUNE_COUNTER_CODE void* AllocateAligned(std::size_t n, std::align_val_t align) {
    Count();
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, AlignedSize(n, a));
}
}  // namespace
#endif

KESTRUNE_COUNTER_CODE void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
KESTRUNE_COUNTER_CODE void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
KESTRUNE_COUNTER_CODE void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
KESTRUNE_COUNTER_CODE void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
KESTRUNE_COUNTER_CODE void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
KESTRUNE_COUNTER_CODE void* operator new[](std::size_t n, std::align_val_t a) {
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
#ifndef KESTRUNE_COUNT_THIS_THREAD_ONLY
std::int64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
#ifdef KESTRUNE_CLASSIFIES_ALLOCATIONS
void CountLibraryAllocations(bool on) {
    if (on) {
        // The unwinder loads itself (and allocates) on its first use: not inside a count.
        void* frames[4];
        tClassifying = true;
        (void)backtrace(frames, 4);
        tClassifying = false;
    }
    gClassify.store(on, std::memory_order_relaxed);
}
std::int64_t LibraryAllocationCount() { return gLibraryAllocations.load(std::memory_order_relaxed); }
#else
void CountLibraryAllocations(bool) {}
std::int64_t LibraryAllocationCount() { return 0; }
#endif
#endif
std::int64_t ThreadAllocationCount() { return tAllocations; }
}  // namespace engine::test
