// The settings file: any text is either a settings object whose save text can be written (the
// writer recurses, so depth is bounded) or unreadable with a reason.
#include <cstdint>

#include "engine/platform/SettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    std::optional<nlohmann::json> values =
        engine::JsonFileSettingsStore::ParseText(kestrune::fuzz::Text(data, size), why);
    if (!values) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    engine::MemorySettingsStore store;
    for (const auto& [key, value] : values->items()) {
        store.SetValue(key, value);
        (void)store.GetInt(key);
        (void)store.GetFloat(key);
        (void)store.GetString(key);
        (void)store.DescribeValue(key);
    }
    (void)engine::JsonFileSettingsStore::WriteText(store.values());
    return 0;
}
