// Each chapter's own music (see ChapterMusic.h).
#include "gameplay/ChapterMusic.h"

#include <algorithm>

#include "data/DataManager.h"
#include "engine/platform/Platform.h"

namespace kestrune {

// Names a chapter's track by its number and starts it once the volumes are set; -1 and 0 both give
// chapter1, 4 gives chapter5.
std::string ChapterMusic::TrackFor(std::int32_t chapterId) {
    return "chapter" + std::to_string(static_cast<std::int64_t>(std::max(chapterId, 0)) + 1);
}

void ChapterMusic::Play(std::int32_t chapterId) {
    const DataManager& data = DataManager::Instance();
    auto& audio = engine::Platform::Audio();
    // With music off the track still starts, at volume 0.
    audio.SetCategoryVolume(engine::AudioManager::kMusic, data.musicOn ? 1.f : 0.f);
    audio.SetCategoryVolume(engine::AudioManager::kSfx, data.sfxOn ? 1.f : 0.f);
    audio.PlayMusic(TrackFor(chapterId));
}

}  // namespace kestrune
