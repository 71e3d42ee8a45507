// A chapter's play background (see ChapterGameplayBGController.h).
#include "ui/ChapterGameplayBGController.h"

#include <algorithm>

#include "engine/tween/NodeTween.h"

namespace kestrune {

// Shifts each decor piece away from its scene position and tweens it back there. With four images,
// half is 2: images 0 and 1 start 400 pixels up, 2 and 3 start 400 down.
void ChapterGameplayBGController::Start() {
    const size_t half = images.size() / 2;
    const size_t count = std::min<size_t>(images.size(), 4);
    for (size_t i = 0; i < count; ++i) {
        engine::Node* n = images[i].get();
        if (!n) continue;
        const engine::Vec2 rest = n->position();
        const float dy = (i < half ? 1.f : -1.f) * kOffsetUnits * kWorldUnit;
        n->SetPosition(rest + engine::Vec2{0, dy});
        engine::NodeTween::Move(n, rest, kSeconds);
    }
}

}  // namespace kestrune
