// The bootstrap (see AutoLoadSingleTonObjects.h).
#include "app/AutoLoadSingleTonObjects.h"

#include "engine/core/Engine.h"

namespace kestrune {

void AutoLoadSingleTonObjects::Awake() {
    if (ins_) return;
    ins_ = this;
    engine::Engine& e = engine();
    e.DontDestroyOnLoad(node());
    // The copies go where a plain instantiation goes, the open scene; the singleton rule moves
    // each service it keeps to the persistent root.
    engine::Scene* scene = e.activeScene();
    engine::Node* parent = scene ? scene->root() : e.persistentRoot();
    for (const engine::NodeTemplate& t : singletonObjects)
        if (!t.empty()) e.Instantiate(t, parent);
}

}  // namespace kestrune
