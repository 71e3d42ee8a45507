// The generic base of the game's data assets: records stored as JSON files under
// Assets/OwnGame/Resources/Data/ and loaded by name.
//
//   class BoosterTable : public DataObject<BoosterTable> {
//   public:
//       bool ReadAsset(const nlohmann::json& document, std::string& error);  // false: `error` says why
//   };
//   auto table = BoosterTable::LoadAsset("Boosters", "Shop/");  // Data/Shop/Boosters.asset
//
// A missing asset logs "<name> not found" and gives null; an unreadable one logs the file and
// the reason and gives null too. Nothing outside the resource folder is ever read.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

namespace detail {
inline constexpr const char* kDataResourceFolder = "Assets/OwnGame/Resources/Data/";
inline constexpr const char* kDataAssetExtension = ".asset";

// The parsed JSON of the resource "Data/" + path + name, or nothing (logged) when it is missing,
// unreadable, or its name leaves the resource folder.
[[nodiscard]] std::optional<nlohmann::json> ReadDataResource(const std::string& name, const std::string& path,
                                                             const std::filesystem::path& contentRoot);
void ReportDataResourceError(const std::string& name, const std::string& error);
}  // namespace detail

template <typename T>
class DataObject {
public:
    // The folder (under the content root) in which the data assets lie.
    static constexpr const char* basePath = detail::kDataResourceFolder;
    // The file extension of a data asset.
    static constexpr const char* extension = detail::kDataAssetExtension;

    // Loads the asset "Data/" + path + name (the file basePath + path + name + extension under
    // `contentRoot`, the folder that holds Assets/).
    [[nodiscard]] static std::shared_ptr<T> LoadAsset(const std::string& name, const std::string& path = "",
                                                      const std::filesystem::path& contentRoot = ".") {
        std::optional<nlohmann::json> document = detail::ReadDataResource(name, path, contentRoot);
        if (!document) return nullptr;
        auto asset = std::make_shared<T>();
        std::string error;
        if (!asset->ReadAsset(*document, error)) {
            detail::ReportDataResourceError(path + name, error);
            return nullptr;
        }
        return asset;
    }

protected:
    DataObject() = default;
};

}  // namespace kestrune
