// The think-time record (ThinkCountRecord.json): any text is either refused with a reason or a
// record whose text reads back as the same record, and whose export is whole.
#include <algorithm>
#include <cstdint>

#include "gameplay/ThinkCountRecord.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kestrune::fuzz::ContentRoot();
    kestrune::ThinkCountRecord record;
    std::string error;
    if (!kestrune::ThinkCountRecord::FromJson(kestrune::fuzz::Text(data, size), record, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const std::string text = record.ToJson();
    kestrune::ThinkCountRecord again;
    if (!kestrune::ThinkCountRecord::FromJson(text, again, &error) || again.ToJson() != text) __builtin_trap();
    const std::string csv = record.ExportCsv();
    const size_t entries = record.levelRecords ? record.levelRecords->size() : 0;
    if (static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')) != entries) __builtin_trap();
    return 0;
}
