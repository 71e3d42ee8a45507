// The "Data" document: any text reads as a record or fails with a reason; a record read writes
// back to a document that reads as the same record.
#include <cstdint>

#include "data/DataDocument.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrune::DataDocument::ReadResult r = kestrune::DataDocument::Read(kestrune::fuzz::Text(data, size));
    if (!r.record) {
        if (r.error.empty()) __builtin_trap();
        return 0;
    }
    r.record->CheckPowerUpItemLimit999();
    r.record->CountPlayStart();
    const std::string written = kestrune::DataDocument::Write(*r.record);
    kestrune::DataDocument::ReadResult again = kestrune::DataDocument::Read(written);
    if (!again.record) __builtin_trap();
    // Broken UTF-8 in the language code is replaced when written, so compare the rest only.
    again.record->currentLanguageCode = r.record->currentLanguageCode;
    if (!(*again.record == *r.record)) __builtin_trap();
    return 0;
}
