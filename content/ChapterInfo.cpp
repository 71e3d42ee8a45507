// Chapter texts through localization, tile-type look-up and the designer's tile-type step.
#include "content/ChapterInfo.h"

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
    for (std::int32_t n = imageStartName; n <= imageEndName; ++n) {
        const std::string name = std::to_string(n);
        tileTypeInfos.push_back(TileTypeInfo{n, folder + name + ".png", folder + name + "_Cover.png"});
    }
}

}  // namespace kestrune
