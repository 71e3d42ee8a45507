// What every kestrune-tools command shares: the exit codes and the way errors are reported
// (one line on stderr, "kestrune-tools: <file>: <what is wrong>").
#pragma once

#include <iostream>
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

inline void Warn(std::string_view message) { std::cerr << "kestrune-tools: warning: " << message << '\n'; }

}  // namespace kestrune::tools
