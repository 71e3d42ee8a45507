// The game catalogue: chapters with their levels and tile types, help-item icons, the combo
// table, the reward threshold, language codes, tutorial maps, links and store identifiers.
// One persistent object (first one wins, later copies destroy themselves); its contents come
// from Assets/_Kestrune/Catalogue.json and Assets/config.json (CatalogueLoader) and never
// change while the game runs.
//
// It also carries the designers' static helpers: picture import into level images, and the
// small counts over level pictures used by the level tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ChapterInfo.h"
#include "content/ComboInfo.h"
#include "content/HelpItemInfo.h"
#include "content/ImportLevelImageInfo.h"
#include "content/LevelInfo.h"
#include "engine/core/Component.h"
#include "engine/picture/Picture.h"

namespace kestrune {

class GameInformation : public engine::Component {
public:
    struct ImportResult;

    // ---- catalogue ----
    std::vector<std::string> allLanguageCodes;
    std::vector<HelpItemInfo> helpItemInfos;
    std::vector<ChapterInfo> chapterInfos;                     // position i holds chapterID i
    std::vector<std::shared_ptr<LevelInfo>> levelInfos;        // every level, level n at n - 1
    std::vector<std::shared_ptr<LevelInfo>> tutorialMapInfos;  // [0] map 1, [1] map 2
    ComboInfo comboInfo;
    std::int32_t rewardScore = 10000;
    std::string questionReveal;
    std::string questionCovered;
    float _3DTranslateOffset = 0;
    // ---- product settings (Assets/config.json) ----
    std::string ituneId;
    std::string googlePlayLink;
    std::string instagramLink;
    std::string fanpageLink;
    std::string privacyPolicyLink;
    std::string termOfServiceLink;
    std::string lumadelsStoreLink;
    std::string lumadelsBundleID;
    std::string iosStoreHost = "itunes.apple.com";
    // The running application's own package identifier (the Android rating link).
    std::string applicationIdentifier;
    // Product setting "designerTools": the menu offers the level editor and the level order tool.
    bool designerTools = false;

    // ---- links ----
    // {0} takes ituneId, {1} the store host (a setting).
    static constexpr const char* iOSAppStoreURLFormat =
        "itms-apps://{1}/WebObjects/MZStore.woa/wa/viewContentsUserReviews"
        "?type=Purple+Software&id={0}&pageNumber=0&sortOrdering=2&mt=8";
    static constexpr const char* iOS7AppStoreURLFormat = "itms-apps://{1}/app/id{0}";

    // ---- development paths (the level tools) ----
    static constexpr const char* levelImageFolderPath = "Assets/_Kestrune/Levels/Images";
    static constexpr const char* levelImagePathFormat = "Assets/_Kestrune/Levels/Images/Level{0}Shape.png";
    static constexpr const char* levelInfoPathFormat = "Assets/_Kestrune/Levels/Infos/LevelInfo{0}.asset";
    static constexpr const char* cataloguePath = "Assets/_Kestrune/Catalogue.json";
    static constexpr const char* configPath = "Assets/config.json";

    // ---- the persistent object ----
    [[nodiscard]] static GameInformation* Instance();
    void Awake() override;
    // Reads the catalogue and the settings under `contentRoot` (the folder holding Assets/);
    // problems are logged. Returns false when the catalogue could not be read at all.
    bool LoadCatalogue(const std::filesystem::path& contentRoot);

    [[nodiscard]] std::string GetRatingURL() const;
    [[nodiscard]] std::string androidRatingURL() const;
    // Uses the iOS version from the version source below.
    [[nodiscard]] std::string iosRatingsURL() const;
    // 7.0 <= version < 7.1 gives the app-page link, every other version the review-page link.
    [[nodiscard]] std::string iosRatingsURL(std::string_view iosVersion) const;
    // The app layer installs the native version query here (BundleVersionBindings); without
    // one the device's OS version is used when the device is iOS, else "".
    static void SetIOSVersionSource(std::function<std::string()> source);

    // The first entry of helpItemInfos of this type, or null / "".
    [[nodiscard]] const HelpItemInfo* GetHelpItemInfo(HelpItemType type) const;
    [[nodiscard]] std::string GetHelpItemSprite(HelpItemType type) const;

    // ---- picture import (no instance needed) ----
    // Nearest-neighbour resize: destination (dx, dy) takes source
    // (floor((dx + 0.5) * W / newWidth), floor((dy + 0.5) * H / newHeight)).
    [[nodiscard]] static engine::Picture ResizeTexturePointFilter(const engine::Picture& source, int newWidth,
                                                                  int newHeight);
    // White where the grey value exceeds blackThreshold or alpha is at most 0.01, else black.
    [[nodiscard]] static engine::Picture TurnBlackAndWhite(const engine::Picture& tex, float blackThreshold);
    // The level image (9 x layerCount by 9 pixels) of `importInfo`; the editor uses 0.99.
    [[nodiscard]] static ImportResult ImportImageIntoLevelImage(const ImportLevelImageInfo& importInfo,
                                                                float blackThreshold);
    // Import sizes beyond these are refused (the output would be unusable as a level anyway).
    static constexpr int kMaxImportLayers = 64;
    static constexpr int kMaxImportFootprint = 4096;

    // ---- level picture counts ----
    // Tile count of a level made from the picture alone (alternate type Both).
    [[nodiscard]] static int GetTileCountFromImage(const engine::Picture& levelImg);
    // Files directly in `path` whose extension is exactly ".png". 0, with `error` set, when the
    // folder cannot be listed.
    [[nodiscard]] static int PNGCount(const std::filesystem::path& path, std::string* error = nullptr);
    [[nodiscard]] static int getLevelImageCountInFolder(const std::filesystem::path& contentRoot = ".");

    // Designer step with no effect in the game.
    void CreateAndAssignLevelInfos(int /*from*/, int /*to*/) {}

private:
    static std::function<std::string()>& IOSVersionSource();
};

struct GameInformation::ImportResult {
    engine::Picture picture;
    std::string error;  // empty on success
    [[nodiscard]] bool ok() const { return error.empty(); }
};

}  // namespace kestrune
