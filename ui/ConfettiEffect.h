// A short burst of confetti: coloured bits fly up and out from where it is made, fall, fade
// and take the effect away with them after `lifetime` seconds. Draws above what it is made in,
// takes no taps.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kestrune {

class ConfettiEffect : public engine::Component {
public:
    static constexpr const char* kSound = "confetti";  // heard as the burst starts

    int pieces = 40;
    float lifetime = 1.6f;
    // The pieces' pictures, used in turn; none: plain coloured bits.
    std::vector<std::string> pictures;

    void Start() override;
    void Update() override;

private:
    struct Piece {
        engine::Handle<engine::Node> node;
        engine::Vec2 velocity;
        float spin = 0;
    };
    std::vector<Piece> pieces_;
    float age_ = 0;
};

}  // namespace kestrune
