/*
 * Builds saved players as text from the game's catalogue. Both public functions read chapters
 * through one shared catalogue, so the largest level's indices match the chapters a record lists.
 * The record is assembled as JSON, then escaped and wrapped as a string in settings.json.
 */
#include "PlayerRecords.h"

#include <fstream>

#include "content/GameInformation.h"

namespace bench {
namespace {

const kestrune::GameInformation& Catalogue(const std::filesystem::path& assetRoot) {
    static kestrune::GameInformation info;
    // Runs once per process: the first caller's assetRoot decides the catalogue, and later roots
    // are ignored.
    static const bool loaded = info.LoadCatalogue(assetRoot);
    (void)loaded;
    return info;
}

}  // namespace

LevelPlace LargestLevel(const std::filesystem::path& assetRoot) {
    // Starting at -1 lets even a level of 0 tiles win; ties keep the earliest, and tiles stays -1
    // if no level is found.
    LevelPlace best{0, 0, -1};
    const auto& chapters = Catalogue(assetRoot).chapterInfos;
    for (size_t c = 0; c < chapters.size(); ++c)
        for (size_t l = 0; l < chapters[c].levelInfos.size(); ++l)
            if (const auto& info = chapters[c].levelInfos[l]; info && info->tileCount > best.tiles)
                best = {static_cast<int>(c), static_cast<int>(l), info->tileCount};
    return best;
}

void WriteReturningPlayer(const std::filesystem::path& dataDir, const std::filesystem::path& assetRoot,
                          bool everyChapterOpen, LevelPlace playing) {
    const auto& chapters = Catalogue(assetRoot).chapterInfos;
    std::string record = R"({"firstTime":false,"currentLanguageCode":"en","chapterPlaying":)" +
                         std::to_string(playing.chapter) + R"(,"levelPlaying":)" + std::to_string(playing.level) +
                         R"(,"showedTutorial1":true,"showedTutorial2":true,"finishTutorialMap2":true,"chapterDatas":[)";
    // An empty catalogue still gives a full record: 7 chapters of 50 levels.
    const size_t count = chapters.empty() ? 7 : chapters.size();
    for (size_t c = 0; c < count; ++c) {
        const int levels = c < chapters.size() ? static_cast<int>(chapters[c].levelInfos.size()) : 50;
        bool open = everyChapterOpen || c == 0;
        // Indices count from 0: with 50 levels, unlocked is 49 and cleared 48.
        int unlocked = everyChapterOpen ? levels - 1 : 3, cleared = everyChapterOpen ? levels - 2 : 2;
        if (!open) unlocked = cleared = -1;
        record += (c ? "," : "") + std::string(R"({"id":)") + std::to_string(c) + R"(,"unlocked":)" +
                  (open ? "true" : "false") + R"(,"unlockedLevel":)" + std::to_string(unlocked) + R"(,"clearLevel":)" +
                  std::to_string(cleared) + "}";
    }
    record += "]}";
    std::string quoted;
    // Escaping quotes is enough, since the record holds no backslashes or control characters.
    for (char ch : record) quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir / "settings.json") << R"({"Data": ")" << quoted << R"("})";
}

}  // namespace bench
