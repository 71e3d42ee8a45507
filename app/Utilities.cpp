// Duration texts (see Utilities.h).
#include "app/Utilities.h"

#include <fmt/format.h>

#include "engine/ui/Text.h"

namespace kestrune {

std::string Utilities::FormatTime(long long time) {
    // Zero and negative durations give an empty text, not "0s".
    if (time <= 0) return {};
    const long long hours = time / 3600;
    const long long minutes = time % 3600 / 60;
    const long long seconds = time % 60;
    std::string out;
    // Units that are zero are left out: 7384 gives "2h3m4s", 3605 gives "1h5s".
    if (hours > 0) out += fmt::format("{}h", hours);
    if (minutes > 0) out += fmt::format("{}m", minutes);
    if (seconds > 0) out += fmt::format("{}s", seconds);
    return out;
}

void Utilities::FormatTimeText(engine::Text* text, long long time) {
    // A null label is ignored; a duration of zero or less blanks it.
    if (text) text->SetText(FormatTime(time));
}

}  // namespace kestrune
