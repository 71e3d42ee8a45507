// Shared by the tween tests: a headless engine with one scene node to tween, a plain value with
// a counting setter, and counters for completion callbacks.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/WaitForTween.h"

namespace tweentest {

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        h.BuildScene("Tweens", [this](engine::Scene& s) {
            node = s.root()->AddChild("Target");
            other = s.root()->AddChild("Other");
        });
    }

    // A float tween of `value` with `node` as target; every setter call is counted.
    engine::Tween FloatTween(float end, float duration) {
        return engine::Tween::To(
            node, [this] { return value; },
            [this](float v) {
                value = v;
                ++sets;
            },
            end, duration);
    }

    // Frames stepped since the fixture was built.
    [[nodiscard]] std::int64_t frame() { return h.engine().time().frameCount - startFrame; }

    engine::test::Harness h;
    engine::TweenManager& tweens = engine::TweenManager::Of(h.engine());
    engine::Node* node = nullptr;
    engine::Node* other = nullptr;
    std::int64_t startFrame = h.engine().time().frameCount;
    float value = 0;
    int sets = 0;
};

}  // namespace tweentest
