// The stored form of the player data: one compact JSON object, keys in field order, every field
// written. Reading starts from a fresh record and sets only the fields whose keys occur; unknown
// keys are skipped. A text that is not a JSON object, or a known key holding a value of the wrong
// type, makes the whole read fail with a message: the caller keeps the text and starts over,
// rather than guessing at half a record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/DataManager.h"

namespace kestrune {

class DataDocument {
public:
    struct ReadResult {
        std::optional<DataManager> record;  // set when the read succeeded
        std::string error;                  // why it failed, otherwise empty
    };

    [[nodiscard]] static std::string Write(const DataManager& record);
    [[nodiscard]] static ReadResult Read(std::string_view text);
};

}  // namespace kestrune
