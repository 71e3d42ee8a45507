// The combo table: score and bar time per combo step (index = current step). Both lists have
// the same length; the catalogue loader checks it.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrune {

struct ComboInfo {
    std::vector<std::int32_t> comboScores;
    std::vector<float> comboTimes;
};

}  // namespace kestrune
