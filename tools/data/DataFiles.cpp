#include "tools/data/DataFiles.h"

#include "content/ContentFiles.h"

namespace kestrune::datatools {

bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string* error) {
    std::string why;
    if (ContentFiles::WriteAtomically(file, text, &why)) return true;
    if (error) *error = file.string() + ": " + why;
    return false;
}

}  // namespace kestrune::datatools
