// Reads the catalogue file (Assets/_Kestrune/Catalogue.json) with every level record it names,
// and the product settings (Assets/config.json), into a GameInformation. Every problem names the
// file and the field. The format is described in docs/ASSETS.md.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/GameInformation.h"

namespace kestrune {

class CatalogueLoader {
public:
    struct Result {
        // Fatal: the catalogue (or config) could not be read; `into` is left unchanged.
        std::string error;
        // Content problems the game logs and goes on with (a level record missing, a chapter
        // without levels, a broken deal limit, ...).
        std::vector<std::string> problems;
        [[nodiscard]] bool ok() const { return error.empty(); }
    };

    // Loads `catalogueFile` and `configFile` (both relative to `contentRoot` unless absolute).
    [[nodiscard]] static Result Load(const std::filesystem::path& contentRoot, GameInformation& into,
                                     const std::string& catalogueFile = GameInformation::cataloguePath,
                                     const std::string& configFile = GameInformation::configPath);
    // The same with the catalogue's text in hand (level records and the config still come from
    // `contentRoot`); `catalogueFile` names it in messages.
    [[nodiscard]] static Result LoadText(const std::string& catalogueText, const std::filesystem::path& contentRoot,
                                         GameInformation& into,
                                         const std::string& catalogueFile = GameInformation::cataloguePath,
                                         const std::string& configFile = GameInformation::configPath);
    // Only the product settings (links, store identifiers) from a config file's text.
    [[nodiscard]] static Result ApplyConfig(const std::string& jsonText, const std::string& fileName,
                                            GameInformation& into);
};

}  // namespace kestrune
