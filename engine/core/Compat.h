// Standard-library gaps of the browser build's C++ library (libc++ 13 in Debian's emscripten),
// bridged once here so the game's code stays on the standard names. Desktop builds
// (libstdc++) take the standard headers and nothing else from this file.
//   - <coroutine>: libc++ 13 has only <experimental/coroutine>; the few names the engine uses
//     are brought into std.
//   - floating-point std::from_chars: deleted in libc++ 13; FromChars reads a float in the C
//     locale instead.
#pragma once

#include <charconv>
#include <system_error>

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

#if !defined(__cpp_lib_to_chars)
#include <cstdlib>
#include <cstring>
#endif

namespace engine {

// std::from_chars for a float: the longest prefix of [begin, end) that reads as a number.
inline std::from_chars_result FromChars(const char* begin, const char* end, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(begin, end, value);
#else
    // strtof wants a terminated string: copy a bounded prefix (no float needs more) and refuse
    // what from_chars would refuse (a leading '+' or space). The game never changes the C locale.
    char buffer[64];
    size_t n = static_cast<size_t>(end - begin);
    if (n >= sizeof buffer) n = sizeof buffer - 1;
    if (n == 0 || *begin == '+' || *begin == ' ') return {begin, std::errc::invalid_argument};
    std::memcpy(buffer, begin, n);
    buffer[n] = '\0';
    char* stop = nullptr;
    float v = std::strtof(buffer, &stop);
    if (stop == buffer) return {begin, std::errc::invalid_argument};
    value = v;
    return {begin + (stop - buffer), std::errc()};
#endif
}

}  // namespace engine
