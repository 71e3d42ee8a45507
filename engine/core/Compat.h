// Standard-library gaps of the browser build's C++ library (libc++ 13 in Debian's emscripten),
// bridged once here so the game's code stays on the standard names. Desktop builds
// (libstdc++) take the standard headers and nothing else from this file.
//   - <coroutine>: libc++ 13 has only <experimental/coroutine>; the few names the engine uses
//     are brought into std.
//   - floating-point std::from_chars: deleted in libc++ 13; FromChars reads a float in the C
//     locale instead.
//   - renameat2 (Linux): the browser's C library has none; RenameNoReplace checks first there
//     (a page has no other process that could race it).
#pragma once

#include <charconv>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>

#if !defined(__cpp_lib_to_chars)
#include <cstdlib>
#include <cstring>
#endif

namespace engine {

// std::from_chars for a float or a double: the longest prefix of [begin, end) that reads as a
// number.
template <typename Real>
inline std::from_chars_result FromChars(const char* begin, const char* end, Real& value) {
    static_assert(std::is_same_v<Real, float> || std::is_same_v<Real, double>);
#if defined(__cpp_lib_to_chars)
    return std::from_chars(begin, end, value);
#else
    // strtod wants a terminated string: copy a bounded prefix (no number needs more) and refuse
    // what from_chars would refuse (a leading '+' or space). The game never changes the C locale.
    char buffer[64];
    size_t n = static_cast<size_t>(end - begin);
    if (n >= sizeof buffer) n = sizeof buffer - 1;
    if (n == 0 || *begin == '+' || *begin == ' ') return {begin, std::errc::invalid_argument};
    std::memcpy(buffer, begin, n);
    buffer[n] = '\0';
    char* stop = nullptr;
    Real v = std::is_same_v<Real, float> ? static_cast<Real>(std::strtof(buffer, &stop))
                                         : static_cast<Real>(std::strtod(buffer, &stop));
    if (stop == buffer) return {begin, std::errc::invalid_argument};
    value = v;
    return {begin + (stop - buffer), std::errc()};
#endif
}

// std::to_chars for a double: the shortest text that reads back as the same value.
inline std::to_chars_result ToChars(char* first, char* last, double value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value);
#else
    char buffer[40];
    int n = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        n = std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(n));
    return {first + n, std::errc()};
#endif
}

// Renames `from` to `to` unless `to` exists (then fails with EEXIST). 0 or -1 with errno, as
// rename does.
inline int RenameNoReplace(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    struct stat st;
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from, to);
#endif
}

}  // namespace engine
