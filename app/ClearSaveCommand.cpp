// The clear-save command (see ClearSaveCommand.h).
#include "app/ClearSaveCommand.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <string>

#include "app/ApplicationController.h"

namespace kestrune {

namespace {

bool IsYes(std::string answer) {
    // The unsigned char parameter matters: isspace is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    answer.erase(answer.begin(), std::find_if(answer.begin(), answer.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space, so " Yes " becomes
    // "Yes". A blank answer is already empty here.
    answer.erase(std::find_if(answer.rbegin(), answer.rend(), notSpace).base(), answer.end());
    std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char c) { return std::tolower(c); });
    return answer == "y" || answer == "yes";
}

}  // namespace

int ClearSaveCommand::Run(std::istream& in, std::ostream& out, bool assumeYes, const std::filesystem::path& where) {
    if (!assumeYes) {
        // Flushed so that the question shows before the read blocks.
        out << "Delete all saved data in " << where.string() << "? This cannot be undone. [y/N] " << std::flush;
        std::string answer;
        // End of input counts as a refusal, so a run without a terminal to answer deletes nothing.
        if (!std::getline(in, answer) || !IsYes(answer)) {
            out << "Nothing was deleted.\n";
            return 1;
        }
    }
    if (!ApplicationController::ClearSave()) {
        out << "The saved data could not be cleared (see the log).\n";
        return 1;
    }
    out << "Saved data cleared.\n";
    return 0;
}

}  // namespace kestrune
