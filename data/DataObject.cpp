// DataObject: finding, reading and parsing a data asset file; every failure is logged.
#include "data/DataObject.h"

#include "content/ContentFiles.h"
#include "engine/core/Log.h"

namespace kestrune::detail {
namespace {

// A resource name is relative and stays inside the resource folder: no root, no "..".
bool StaysInside(const std::filesystem::path& relative) {
    // An absolute path would make operator/ drop the resource folder when ReadDataResource joins
    // the parts.
    if (relative.empty() || relative.has_root_path()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::optional<nlohmann::json> ReadDataResource(const std::string& name, const std::string& path,
                                               const std::filesystem::path& contentRoot) {
    // Path and name are joined without a separator, so path needs its own trailing slash: "Shop/"
    // and "Boosters" give Shop/Boosters.asset. Normalising first folds "Shop/../A.asset" into
    // "A.asset", so a ".." that is still left leads out of the folder.
    std::filesystem::path relative = std::filesystem::path(path + name + kDataAssetExtension).lexically_normal();
    // An empty name needs its own test, as the extension keeps the path from being empty.
    if (name.empty() || !StaysInside(relative)) {
        engine::Log::Error("Data asset name \"{}\" with path \"{}\" leaves the resource folder; not loaded", name,
                           path);
        return std::nullopt;
    }
    std::filesystem::path file = contentRoot / kDataResourceFolder / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        engine::Log::Warning("{} not found", name);
        return std::nullopt;
    }
    std::string text;
    std::string error;
    if (!ContentFiles::ReadText(file, text, &error)) {
        ReportDataResourceError(path + name, error);
        return std::nullopt;
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        ReportDataResourceError(path + name, file.string() + " is not valid JSON");
        return std::nullopt;
    }
    return document;
}

void ReportDataResourceError(const std::string& name, const std::string& error) {
    engine::Log::Error("Data asset {} cannot be read: {}", name, error);
}

}  // namespace kestrune::detail
