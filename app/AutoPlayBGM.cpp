// Background music at scene start (see AutoPlayBGM.h).
#include "app/AutoPlayBGM.h"

#include "engine/platform/Platform.h"

namespace kestrune {

void AutoPlayBGM::Start() { engine::Platform::Audio().PlayMusicPlaylist(); }

}  // namespace kestrune
