// Each chapter's own music: its loop plays while its menu page or one of its levels is shown (the
// tutorial maps are the first chapter's), cross-faded by the audio manager when it changes. The
// saved switches are applied first, so a scene that opens straight into play honours them too.
#pragma once

#include <cstdint>
#include <string>

namespace kestrune {

class ChapterMusic {
public:
    // The track of chapter `chapterId` (0-based): "chapter1" for the first, whose file is
    // Assets/Sounds/Music/chapter1-<name>.ogg.
    [[nodiscard]] static std::string TrackFor(std::int32_t chapterId);
    // Sets the "Music" and "SFX" volumes from the saved switches and plays the chapter's track.
    static void Play(std::int32_t chapterId);
};

}  // namespace kestrune
