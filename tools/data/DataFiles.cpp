/*
 * Hands each export to the engine's atomic writer and passes its result back.
 */
#include "tools/data/DataFiles.h"

#include "engine/core/Files.h"

namespace kestrune::datatools {

bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string* error) {
    return engine::WriteFileAtomically(file, text, error);
}

}  // namespace kestrune::datatools
