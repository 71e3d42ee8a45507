// `kestrune --benchmark --benchmark-taps`: the board tapped as a quick player taps it, so the
// benchmark's frames are moving ones (tiles flying to the bar, triples clearing, the combo bar,
// the score and counts changing). Every 12 frames the tile the careful bot would tap next
// (ModelBot::ChooseTap, seeded, so every run taps the same tiles) gets a pointer down, and the
// pointer goes up in the next frame, through the same input a mouse's clicks take. A tile under
// another one is passed over for the first one the pointer reaches.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "gameplay/model/ModelBot.h"

namespace engine {
class UiSystem;
}

namespace kestrune {

class BenchmarkTaps {
public:
    static constexpr std::int64_t kFramesPerTap = 12;

    explicit BenchmarkTaps(engine::UiSystem& ui) : ui_(ui), bot_(PlayPolicy{}, 1) {}
    // Before frame `frame`'s engine run.
    void BeforeFrame(std::int64_t frame);
    [[nodiscard]] int taps() const { return taps_; }

private:
    void Post(int type, engine::Vec2 design);

    engine::UiSystem& ui_;
    ModelBot bot_;
    engine::Vec2 down_{};
    bool pressed_ = false;
    int taps_ = 0;
};

}  // namespace kestrune
