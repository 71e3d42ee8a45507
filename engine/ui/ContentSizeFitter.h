// ContentSizeFitter: sizes its node to what the node's layout group (or its Text) needs, per axis,
// so a scroll view's content grows with the rows it holds. Fitters run in the layout pass, the
// innermost first, before the layout groups place their children.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    void Fit();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
