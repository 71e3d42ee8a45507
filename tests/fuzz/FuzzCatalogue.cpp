// The catalogue: any text loads or fails with a message naming the file and field; hostile
// numbers (level ranges, tile picture numbers) are refused when read.
#include <cstdint>

#include "content/CatalogueLoader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrune::GameInformation info;
    kestrune::CatalogueLoader::Result r =
        kestrune::CatalogueLoader::LoadText(kestrune::fuzz::Text(data, size), kestrune::fuzz::ContentRoot(), info);
    if (!r.ok() && r.error.empty()) __builtin_trap();
    return 0;
}
