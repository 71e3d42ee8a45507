// Small helpers of the screens: durations written as hours, minutes and seconds.
#pragma once

#include <string>

namespace engine {
class Text;
}

namespace kestrune {

class Utilities {
public:
    // Whole seconds as "1h2m5s": each part only when it is not zero, no separators; 0 (or a
    // negative duration) gives an empty text.
    [[nodiscard]] static std::string FormatTime(long long time);
    // Writes FormatTime(time) into the label (none: nothing happens).
    static void FormatTimeText(engine::Text* text, long long time);
};

}  // namespace kestrune
