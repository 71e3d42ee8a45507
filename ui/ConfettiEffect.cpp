// The confetti (see ConfettiEffect.h).
#include "ui/ConfettiEffect.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace kestrune {
namespace {

// Start throws the pieces out from the effect's own node with random size, speed and spin, and
// Update then moves, turns and fades them by hand until it destroys that node. The two share
// pieces_ and age_: `pieces` and `pictures` are read once in Start, while `lifetime` is read again
// on each frame.
constexpr float kGravity = -2600;  // design pixels per second squared

const std::array<engine::Color, 5> kColors{engine::Color::Rgba8(240, 80, 70), engine::Color::Rgba8(255, 200, 60),
                                           engine::Color::Rgba8(90, 190, 110), engine::Color::Rgba8(70, 150, 230),
                                           engine::Color::Rgba8(200, 110, 220)};

}  // namespace

void ConfettiEffect::Start() {
    engine::Platform::Audio().Play(kSound);
    for (int i = 0; i < pieces; ++i) {
        engine::Node* n = node()->AddChild("Piece" + std::to_string(i));
        n->sizeDelta = {engine::Random::Range(14.f, 26.f), engine::Random::Range(24.f, 40.f)};
        auto* image = n->AddComponent<engine::Image>();
        if (pictures.empty()) image->color = kColors[static_cast<size_t>(i) % kColors.size()];
        else image->sprite = engine::Sprite::Load(pictures[static_cast<size_t>(i) % pictures.size()]);
        image->raycastTarget = false;
        // In radians, roughly 20 to 160 degrees: the sine stays positive, so each piece starts
        // upwards, leaning left or right.
        const float angle = engine::Random::Range(0.35f, 2.8f);
        const float speed = engine::Random::Range(900.f, 1700.f);
        pieces_.push_back(
            {n, {std::cos(angle) * speed, std::sin(angle) * speed}, engine::Random::Range(-540.f, 540.f)});
    }
}

void ConfettiEffect::Update() {
    const float dt = engine().time().deltaTime;
    age_ += dt;
    // Opaque for the first 60% of the lifetime, then a straight line to zero. With 1.6 s the fade
    // begins at 0.96 s, and at 1.28 s alpha is 1 - 0.32 / 0.64 = 0.5.
    const float fade = age_ > lifetime * 0.6f ? std::max(0.f, 1 - (age_ - lifetime * 0.6f) / (lifetime * 0.4f)) : 1.f;
    for (Piece& p : pieces_) {
        engine::Node* n = p.node.get();
        if (!n) continue;
        p.velocity.y += kGravity * dt;
        n->anchoredPosition = n->anchoredPosition + p.velocity * dt;
        n->localRotation += p.spin * dt;
        if (auto* image = n->GetComponent<engine::Image>()) image->SetAlpha(fade);
    }
    if (age_ >= lifetime) engine().Destroy(node());
}

}  // namespace kestrune
