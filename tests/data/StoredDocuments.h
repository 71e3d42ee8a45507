// The stored "Data" document of a fresh record, byte for byte, as both the document tests and the
// player-data tests expect it.
#pragma once

namespace kestrune {

inline constexpr const char* kFreshDocument =
    R"({"firstTime":true,"currentLanguageCode":null,"chapterDatas":null,"chapterPlaying":0,"levelPlaying":0,)"
    R"("playCount":0,"musicOn":false,"sfxOn":false,"showedTutorial1":false,"showedTutorial2":false,)"
    R"("finishTutorialMap2":false,"undoCount":0,"hintCount":0,"shuffleCount":0,)"
    R"("lastDayShowAddTilePrompt":"01/01/0001 00:00:00","showAddTilePromptCount":0,)"
    R"("lastDayShowLumadelBanner":"01/01/0001 00:00:00","showLumadelBannerCount":0,"currentTotalScore":0,)"
    R"("reducedMotion":false,"largerText":false})";

}  // namespace kestrune
