// Where the spreadsheet reader's settings come from. The access key is a secret: it is read
// from the environment (KESTRUNE_SHEETS_KEY) or from the file "sheets-key" in the data folder,
// never from the command line (where it would stay in shell histories and process lists), and
// never shown. The base address and the spreadsheet identifier come from the command line, the
// environment (KESTRUNE_SHEETS_BASE_URL, KESTRUNE_SHEETS_SPREADSHEET) or "sheets.json" in the
// data folder ({"baseAddress": "...", "spreadsheetId": "..."}), in this order.
#pragma once

#include <filesystem>
#include <string>

namespace kestrune::datatools {

struct SheetSettings {
    static constexpr const char* kKeyEnvironment = "KESTRUNE_SHEETS_KEY";
    static constexpr const char* kBaseEnvironment = "KESTRUNE_SHEETS_BASE_URL";
    static constexpr const char* kSpreadsheetEnvironment = "KESTRUNE_SHEETS_SPREADSHEET";
    static constexpr const char* kKeyFile = "sheets-key";
    static constexpr const char* kSettingsFile = "sheets.json";

    std::string baseAddress;
    std::string spreadsheetId;
    std::string apiKey;

    // Fills the settings; `baseOverride` and `spreadsheetOverride` win when not empty. False
    // with `error` naming what is missing and where it may be set.
    [[nodiscard]] static bool Resolve(const std::filesystem::path& dataDir, const std::string& baseOverride,
                                      const std::string& spreadsheetOverride, SheetSettings& out, std::string* error);
};

}  // namespace kestrune::datatools
