// Reading and atomic writing of content files.
#include "content/ContentFiles.h"

#include "engine/core/Files.h"

namespace kestrune {

namespace fs = std::filesystem;

// `error` may be null and is written only when the read fails, so after a successful read it still
// holds whatever the caller had in it.
bool ContentFiles::ReadText(const fs::path& file, std::string& out, std::string* error, std::size_t maxBytes) {
    const engine::FileReadResult r = engine::ReadRegularFile(file, out, maxBytes);
    if (!r.ok() && error) *error = r.error;
    return r.ok();
}

bool ContentFiles::WriteAtomically(const fs::path& file, std::string_view data, std::string* error) {
    return engine::WriteFileAtomically(file, data, error);
}

}  // namespace kestrune
