// The catalogue object: the persistent singleton rule, rating links, help-item icons and the
// counts over level pictures.
#include "content/GameInformation.h"

#include <charconv>

#include <fmt/format.h>

#include "content/CatalogueLoader.h"
#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/platform/DeviceInfo.h"

namespace kestrune {

namespace fs = std::filesystem;

GameInformation* GameInformation::Instance() { return engine::PersistentSingleton<GameInformation>::Instance(); }

// Claim applies the first-one-wins rule; its result is dropped because nothing here depends on
// which object won.
void GameInformation::Awake() { (void)engine::PersistentSingleton<GameInformation>::Claim(this); }

// True can still come with logged problems: only a non-empty `error` in the result makes this
// false.
bool GameInformation::LoadCatalogue(const fs::path& contentRoot) {
    CatalogueLoader::Result r = CatalogueLoader::Load(contentRoot, *this);
    // The message goes in as an argument, not as the format, so braces quoted from a content file
    // are printed as they are.
    for (const std::string& p : r.problems) engine::Log::Error("{}", p);
    if (!r.ok()) engine::Log::Error("{}", r.error);
    return r.ok();
}

std::string GameInformation::GetRatingURL() const { return androidRatingURL(); }

std::string GameInformation::androidRatingURL() const { return "market://details?id=" + applicationIdentifier; }

// A function-local static is built on first use, so a source can be installed even during static
// initialization. Every instance shares it.
std::function<std::string()>& GameInformation::IOSVersionSource() {
    static std::function<std::string()> source;
    return source;
}

void GameInformation::SetIOSVersionSource(std::function<std::string()> source) {
    IOSVersionSource() = std::move(source);
}

std::string GameInformation::iosRatingsURL() const {
    // An installed source wins even when it returns an empty text, which then counts as version 0
    // and gives the review-page link.
    if (const auto& source = IOSVersionSource()) return iosRatingsURL(source());
    engine::Engine* e = engine::Engine::CurrentOrNull();
    const engine::DeviceInfo* device = e ? e->GetService<engine::DeviceInfo>() : nullptr;
    return iosRatingsURL(device && device->isIOS ? device->operatingSystemVersion : std::string());
}

std::string GameInformation::iosRatingsURL(std::string_view iosVersion) const {
    // The version is read as a float, the way the platform reports it ("7.05", "17.0.1" reads as
    // 17.0); an unreadable version counts as 0. Both bounds are floats too, so 7.1 itself is out.
    float version = 0;
    const char* begin = iosVersion.data();
    const char* end = begin + iosVersion.size();
    while (begin != end && *begin == ' ') ++begin;
    if (engine::FromChars(begin, end, version).ec != std::errc()) version = 0;
    const bool iOS7 = version >= 7.0f && version < 7.1f;
    // The format is picked at run time, hence fmt::runtime. Both formats number their arguments,
    // so one argument order serves both although {1} comes first in the text.
    return fmt::format(fmt::runtime(iOS7 ? iOS7AppStoreURLFormat : iOSAppStoreURLFormat), ituneId, iosStoreHost);
}

// The pointer points into helpItemInfos and dangles once that vector is changed or reloaded.
const HelpItemInfo* GameInformation::GetHelpItemInfo(HelpItemType type) const {
    for (const HelpItemInfo& h : helpItemInfos)
        if (h.type == type) return &h;
    return nullptr;
}

std::string GameInformation::GetHelpItemSprite(HelpItemType type) const {
    const HelpItemInfo* h = GetHelpItemInfo(type);
    return h ? h->sprite : std::string();
}

int GameInformation::GetTileCountFromImage(const engine::Picture& levelImg) {
    LevelInfo level;
    level.levelImage = levelImg;
    // The layout must be set before MakeMatrixs runs, and tileCount is read only after it.
    level.alternateType = AlternateType::Both;
    level.MakeMatrixs();
    return level.tileCount;
}

// A result of 0 means either no pictures or a failure; only `error` tells them apart, and success
// leaves it untouched, so pass it in empty.
int GameInformation::PNGCount(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) {
        if (error) *error = path.string() + ": cannot list the folder: " + ec.message();
        return 0;
    }
    int n = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // A separate code keeps one unreadable entry from ending the listing: that entry is just
        // not counted.
        std::error_code typeEc;
        // Letter case counts: "b.PNG" and "c.png.meta" are not level pictures.
        if (it->is_regular_file(typeEc) && it->path().extension() == ".png") ++n;
    }
    // A failed step also ends the loop, so the partial count is dropped here.
    if (ec) {
        if (error) *error = path.string() + ": listing the folder failed: " + ec.message();
        return 0;
    }
    return n;
}

// No `error` is passed on, so a missing folder counts as 0.
int GameInformation::getLevelImageCountInFolder(const fs::path& contentRoot) {
    return PNGCount(contentRoot / levelImageFolderPath);
}

}  // namespace kestrune
