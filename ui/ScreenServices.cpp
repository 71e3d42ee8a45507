// The lookup of the screens' services (see ScreenServices.h).
#include "ui/ScreenServices.h"

#include "engine/core/Engine.h"

namespace kestrune {

ScreenServices& ScreenServices::Get() {
    if (engine::Engine* e = engine::Engine::CurrentOrNull())
        if (ScreenServices* installed = e->GetService<ScreenServices>()) return *installed;
    // Stateless: one shared answer of "nothing ready" serves every engine.
    static ScreenServices none;
    return none;
}

}  // namespace kestrune
