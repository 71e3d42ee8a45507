// What the play scene's screens (win, lose, pause) share: the chapter being played, the daily
// reset of the cross-promotion banner count, the interstitial rule, the cross-promotion panel's
// links, and label helpers.
#pragma once

#include <string>

#include "content/ChapterInfo.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kestrune::playscreens {

inline constexpr const char* kMinGamePlayToShowAds = "minGamePlayToShowAds";

// The catalogue chapter `chapterPlaying` names, or null when it names none.
[[nodiscard]] const ChapterInfo* PlayingChapter();
// A new day starts the cross-promotion banner count again.
void ResetDailyBannerCount();
// Enough levels played ("minGamePlayToShowAds") and an interstitial ready; with
// `requireTutorialDone`, also the tutorial finished.
[[nodiscard]] bool InterstitialAllowed(bool requireTutorialDone);
// The promoted game's store page.
void OpenPromotedGameStore();
// Starts the promoted game. The desktop has no launcher for another store's game, so its store
// page opens, as when the game is not installed.
void PlayPromotedGame();

// The play controls and the whole play area (board, bar, moving tile pictures) hidden behind a
// screen, or shown again when play goes on.
void SetPlayShown(bool shown);

// The level and chapter lines of the level being played, as the play screen shows them, and the
// chapter's decoration (none on the tutorial maps, which belong to no chapter).
void ShowPlayedLevel(const engine::Handle<engine::Text>& level, const engine::Handle<engine::Text>& chapter,
                     const engine::Handle<engine::Image>& decor);

void SetLabel(const engine::Handle<engine::Text>& label, const std::string& text);
void ShowNode(const engine::Handle<engine::Node>& node, bool shown);
void SetDecor(const engine::Handle<engine::Image>& image, const ChapterInfo* chapter);

}  // namespace kestrune::playscreens
