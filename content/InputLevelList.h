// A designer's batch of picture imports kept in a tool scene. It only holds the values: the
// command line (`kestrune-tools level import`) does the importing.
#pragma once

#include <vector>

#include "content/ImportLevelImageInfo.h"
#include "engine/core/Component.h"

namespace kestrune {

class InputLevelList : public engine::Component {
public:
    float blackThreshold = 0.99f;
    std::vector<ImportLevelImageInfo> importInfos;

    // Kept for the tool scene's buttons; they do nothing.
    void ImportList() {}
    void AssignImportInfos() {}
};

}  // namespace kestrune
