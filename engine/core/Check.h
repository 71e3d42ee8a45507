// Argument and state checks that run in every build (a shipped build strips assert): a broken
// call fails at once with a message saying what was wrong, as a std::logic_error the frame loop
// logs, instead of a null reference or a cycle in the node tree.
#pragma once

#include <stdexcept>

namespace engine {

inline void Check(bool ok, const char* whatWentWrong) {
    if (!ok) throw std::logic_error(whatWentWrong);
}

}  // namespace engine
