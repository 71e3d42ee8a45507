// The win screen's stars (see WinStars.h).
#include "ui/WinStars.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/tween/NodeTween.h"

namespace kestrune {

int WinStars::Earned(int helpsUsed, int revivals) {
    if (revivals > 0) return 1;
    return helpsUsed > 0 ? 2 : 3;
}

void WinStars::Show(int count) {
    count_ = std::clamp(count, 0, kMaxStars);
    shown_ = 0;
    for (int i = 0; i < kMaxStars; ++i) {
        pops_[static_cast<size_t>(i)].Kill();
        engine::Node* star = stars[static_cast<size_t>(i)].get();
        if (!star) continue;
        star->SetActive(false);
        if (i >= count_) continue;
        // Grown from nothing past its size and back: a pop, and its sound as it lands.
        star->localScale = {0, 0};
        pops_[static_cast<size_t>(i)] = engine::NodeTween::Scale(star, 1.f, kPopSeconds)
                                            .SetDelay(kFirstDelay + kStepSeconds * static_cast<float>(i))
                                            .SetEase(engine::Ease::OutBack)
                                            .OnComplete([] { engine::Platform::Audio().Play(kStarSound); });
        star->SetActive(true);
        ++shown_;
    }
}

}  // namespace kestrune
