/*
 * Gathers the base address, the spreadsheet identifier and the access key from several sources
 * into one settings object. For the first two, the first non-empty value wins, in the order
 * override, environment, settings file; the base address alone also has a default. The key has its
 * own path, environment then key file, and is not looked for in the settings file. The result is
 * built in a local object and handed over only when all of it is found.
 */
#include "tools/data/SheetSettings.h"

#include <cstdlib>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "tools/data/GoogleSheet.h"

namespace kestrune::datatools {

namespace fs = std::filesystem;

namespace {

// 65,536 bytes, applied to the settings file and the key file alike.
constexpr std::size_t kMaxSettingsBytes = 64u << 10;

// An unset variable and one set to nothing both come back empty, so either lets the next source be
// tried.
std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Keeps the first line only and strips blanks around it: "  abc \r\nnote" becomes "abc". A file
// that starts with an empty line gives an empty result.
std::string TrimLine(std::string s) {
    const size_t end = s.find_first_of("\r\n");
    if (end != std::string::npos) s.resize(end);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    return s.substr(start);
}

}  // namespace

bool SheetSettings::Resolve(const fs::path& dataDir, const std::string& baseOverride,
                            const std::string& spreadsheetOverride, SheetSettings& out, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    SheetSettings s;
    const fs::path settingsFile = dataDir / kSettingsFile;
    nlohmann::json file = nlohmann::json::object();
    std::string text;
    const engine::FileReadResult settingsRead = engine::ReadRegularFile(settingsFile, text, kMaxSettingsBytes);
    // The settings file is optional: a missing one leaves `file` an empty object, but one that
    // exists and cannot be read is an error.
    if (!settingsRead.ok() && settingsRead.status != engine::FileReadStatus::Missing)
        return fail(settingsFile.string() + ": " + settingsRead.error);
    if (settingsRead.ok()) {
        file = nlohmann::json::parse(text, nullptr, false);
        // Text that is not valid JSON parses to a discarded value, which is not an object either,
        // so this one test covers both.
        if (!file.is_object()) return fail(settingsFile.string() + ": not a JSON object");
    }
    // False means only that the key holds something other than a string. An absent key is true and
    // leaves `into` as it was. As it is called only when the earlier sources are empty, a wrong
    // type goes unreported while one of them supplies the value.
    auto fromFile = [&](const char* key, std::string& into) {
        const auto it = file.find(key);
        if (it == file.end()) return true;
        if (!it->is_string()) return false;
        into = it->get<std::string>();
        return true;
    };

    s.baseAddress = baseOverride;
    if (s.baseAddress.empty()) s.baseAddress = Environment(kBaseEnvironment);
    if (s.baseAddress.empty() && !fromFile("baseAddress", s.baseAddress))
        return fail(settingsFile.string() + ": \"baseAddress\" must be a string");
    if (s.baseAddress.empty()) s.baseAddress = GoogleSheetReader::kDefaultBaseAddress;

    s.spreadsheetId = spreadsheetOverride;
    if (s.spreadsheetId.empty()) s.spreadsheetId = Environment(kSpreadsheetEnvironment);
    if (s.spreadsheetId.empty() && !fromFile("spreadsheetId", s.spreadsheetId))
        return fail(settingsFile.string() + ": \"spreadsheetId\" must be a string");
    if (s.spreadsheetId.empty())
        return fail(fmt::format("no spreadsheet named: pass --spreadsheet, set {} or write \"spreadsheetId\" into {}",
                                kSpreadsheetEnvironment, settingsFile.string()));

    // Trimming drops the line break that editors add at the end of a key file, and treats a blank
    // variable as unset.
    s.apiKey = TrimLine(Environment(kKeyEnvironment));
    if (s.apiKey.empty()) {
        const fs::path keyFile = dataDir / kKeyFile;
        const engine::FileReadResult keyRead = engine::ReadRegularFile(keyFile, text, kMaxSettingsBytes);
        if (!keyRead.ok() && keyRead.status != engine::FileReadStatus::Missing)
            return fail(keyFile.string() + ": " + keyRead.error);
        // `text` was also used for the settings file, so it is taken as the key only after this
        // read succeeded.
        if (keyRead.ok()) s.apiKey = TrimLine(text);
        // A blank key file ends here just like a missing one. The message names the places to set
        // the key, not its content.
        if (s.apiKey.empty())
            return fail(
                fmt::format("no access key: set {} or write the key into {}", kKeyEnvironment, keyFile.string()));
    }
    out = std::move(s);
    return true;
}

}  // namespace kestrune::datatools
