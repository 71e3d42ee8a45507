// The full-screen input blocker (see BlockInteractionCanvasController.h).
#include "ui/BlockInteractionCanvasController.h"

#include "engine/core/Engine.h"
#include "engine/core/PersistentSingleton.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<BlockInteractionCanvasController>;

// Switches one persistent node on and off as the input blocker. Instance() prefers the registered
// singleton and otherwise searches the current engine, so it returns null when there is no engine
// or no active blocker to find.
BlockInteractionCanvasController* BlockInteractionCanvasController::Instance() {
    if (auto* b = Singleton::Peek()) return b;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->FindObjectOfType<BlockInteractionCanvasController>(false) : nullptr;
}

void BlockInteractionCanvasController::Awake() { (void)Singleton::Claim(this, /*hideObject=*/true); }

void BlockInteractionCanvasController::Show() { node()->SetActive(true); }

void BlockInteractionCanvasController::Hide() { node()->SetActive(false); }

// Asks about the whole parent chain, so this is false under an inactive parent even after Show().
bool BlockInteractionCanvasController::IsShowing() const { return node()->activeInHierarchy(); }

}  // namespace kestrune
