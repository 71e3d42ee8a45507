// The bootstrap: placed in every scene that can open first, it creates the application-wide
// service objects once per run, whichever scene starts it. The first bootstrap of the run keeps
// itself across scene changes and builds one copy of every template in singletonObjects, in
// order; each copy then claims its class's instance by the persistent singleton rule (a class
// that already has one destroys the copy). A later bootstrap does nothing.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace kestrune {

class AutoLoadSingleTonObjects : public engine::Component {
public:
    // Scene data: the service templates, in creation order. Empty templates are skipped.
    std::vector<engine::NodeTemplate> singletonObjects;

    // The first bootstrap of the run, or null.
    [[nodiscard]] static AutoLoadSingleTonObjects* ins() { return ins_.get(); }

    void Awake() override;

private:
    static inline engine::Handle<AutoLoadSingleTonObjects> ins_;
};

}  // namespace kestrune
