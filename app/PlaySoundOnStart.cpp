// A sound when an object appears (see PlaySoundOnStart.h).
#include "app/PlaySoundOnStart.h"

#include "engine/platform/Platform.h"

namespace kestrune {

void PlaySoundOnStart::Start() {
    if (!audioID.empty()) engine::Platform::Audio().PlayAt(audioID, node()->position());
}

}  // namespace kestrune
