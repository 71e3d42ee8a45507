// What every kestrune-tools command shares: the exit codes and the way errors are reported
// (one line on stderr, "kestrune-tools: <file>: <what is wrong>").
#pragma once

#include <iostream>
#include <string>
#include <string_view>

namespace kestrune::tools {

enum ExitCode : int {
    kExitOk = 0,
    kExitBadInput = 1,      // an input file is missing, unreadable or not what it should be
    kExitBadArguments = 2,  // the command line itself is wrong
};

// Filled by the command that ran; main returns it.
struct ToolContext {
    int exitCode = kExitOk;
};

inline int Fail(int code, std::string_view message) {
    std::cerr << "kestrune-tools: " << message << '\n';
    return code;
}

// One JSON object as a line for standard output. A file name that is not UTF-8 is printed with
// U+FFFD for its odd bytes: the command's work is done by then and must not fail on it.
template <class Json>
std::string JsonLine(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

inline void Warn(std::string_view message) { std::cerr << "kestrune-tools: warning: " << message << '\n'; }

}  // namespace kestrune::tools
