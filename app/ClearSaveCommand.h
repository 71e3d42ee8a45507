// `kestrune --clear-save`: deletes every saved value (player data, rating counters, options)
// after the player confirms, or at once with --yes. Anything but "y" or "yes" keeps the data.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace kestrune {

class ClearSaveCommand {
public:
    // Needs a running engine with its settings store installed. Returns the exit code: 0 when
    // the data was cleared, 1 when the player declined (or gave no answer) or the store could
    // not be written (2 is the program's status for a wrong argument).
    static int Run(std::istream& in, std::ostream& out, bool assumeYes, const std::filesystem::path& where);
};

}  // namespace kestrune
