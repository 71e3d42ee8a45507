// The names a level goes by (see LevelTitle.h).
#include "gameplay/LevelTitle.h"

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Localization.h"

namespace kestrune {
namespace {

// Without an engine or a localization service the term itself is shown, so titles are never blank
// for lack of a translation.
std::string Translate(const std::string& term) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    const engine::Localization* l = e ? e->GetService<engine::Localization>() : nullptr;
    return l ? l->Translate(term) : term;
}

}  // namespace

// The tutorial check comes first, so a chapter passed along with a tutorial map is ignored.
// levelIndex counts from 0: index 0 reads as 1. Without a chapter the level keeps that plain
// number and the chapter line stays empty.
LevelTitle TitleOfLevel(const ChapterInfo* chapter, bool tutorialMap, std::int32_t levelIndex) {
    if (tutorialMap) return {fmt::format("{} {}", Translate("tutorial"), levelIndex + 1), Translate("tutorial")};
    if (!chapter) return {fmt::format("{} {}", Translate("Level"), levelIndex + 1), {}};
    if (chapter->isInfinite) return {Translate("Level") + " \u221E", chapter->chapterName()};
    return {fmt::format("{} {}", Translate("Level"), chapter->DisplayedLevelNumber(levelIndex)),
            chapter->chapterName()};
}

LevelTitle TitleOfPlayedLevel() {
    const DataManager& data = DataManager::Instance();
    const GameInformation* catalogue = GameInformation::Instance();
    const ChapterInfo* chapter = nullptr;
    // An index outside the catalogue leaves the chapter null, and TitleOfLevel then falls back to
    // the plain number.
    if (catalogue && data.chapterPlaying >= 0 &&
        data.chapterPlaying < static_cast<std::int32_t>(catalogue->chapterInfos.size()))
        chapter = &catalogue->chapterInfos[static_cast<size_t>(data.chapterPlaying)];
    return TitleOfLevel(chapter, !data.finishTutorialMap2, data.levelPlaying);
}

}  // namespace kestrune
