// Chapter texts through localization, tile-type look-up and the designer's tile-type step.
#include "content/ChapterInfo.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/platform/Localization.h"

namespace kestrune {

namespace {
const engine::Localization* CurrentLocalization() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetService<engine::Localization>() : nullptr;
}
}  // namespace

std::string ChapterInfo::chapterName(const engine::Localization& localization) const {
    return localization.Translate(chapterNameTerm);
}

std::string ChapterInfo::chapterDescription(const engine::Localization& localization) const {
    return localization.Translate(chapterDescriptionTerm);
}

std::string ChapterInfo::chapterName() const {
    const engine::Localization* l = CurrentLocalization();
    return l ? chapterName(*l) : chapterNameTerm;
}

std::string ChapterInfo::chapterDescription() const {
    const engine::Localization* l = CurrentLocalization();
    return l ? chapterDescription(*l) : chapterDescriptionTerm;
}

const TileTypeInfo* ChapterInfo::FindTileType(std::int32_t id) const {
    for (const TileTypeInfo& t : tileTypeInfos)
        if (t.id == id) return &t;
    return nullptr;
}

void ChapterInfo::CreateAndAssignTileInfos() {
    tileTypeInfos.clear();
    const std::string folder = std::string(kTileSpriteFolder) + tileTypeImagePath + "/";
    // 64-bit counting: imageEndName may be the largest 32-bit value in a chapter made in code.
    // The loader refuses more than kMaxTileTypes pictures; a chapter built otherwise is cut
    // there rather than building millions of tile types.
    const std::int64_t last = std::min<std::int64_t>(imageEndName, std::int64_t{imageStartName} + kMaxTileTypes - 1);
    for (std::int64_t n = imageStartName; n <= last; ++n) {
        const std::string name = std::to_string(n);
        tileTypeInfos.push_back(
            TileTypeInfo{static_cast<std::int32_t>(n), folder + name + ".png", folder + name + "_Cover.png"});
    }
}

}  // namespace kestrune
