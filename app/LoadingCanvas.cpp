// The busy overlay (see LoadingCanvas.h).
#include "app/LoadingCanvas.h"

#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<LoadingCanvas>;

// Can return null after the warning, so callers must check the pointer before calling Show or
// Hide.
LoadingCanvas* LoadingCanvas::Instance() {
    LoadingCanvas* c = Singleton::Instance();
    if (!c) engine::Log::Warning("LoadingCanvas not found");
    return c;
}

void LoadingCanvas::Awake() { (void)Singleton::Claim(this, /*hideObject=*/true); }

void LoadingCanvas::Show() { node()->SetActive(true); }

void LoadingCanvas::Hide() { node()->SetActive(false); }

// Asks for the state in the hierarchy, so an overlay switched on under an inactive parent counts
// as not showing.
bool LoadingCanvas::IsShowing() const { return node()->activeInHierarchy(); }

}  // namespace kestrune
