// The flying-item effect (see ItemFlyEffectController.h and GameController::ShowEffectItemFlying).
#include "gameplay/ItemFlyEffectController.h"

#include <algorithm>
#include <vector>

#include "content/GameInformation.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "gameplay/ComfortSettings.h"
#include "gameplay/GameController.h"

namespace kestrune {

// Below 11 items each item gets one icon. 11 items make 33, raised to 40; 15 make 45; 20 and more
// stay at 60. Zero and negative numbers pass through unchanged.
int ItemFlyEffectController::IconCount(int quantity) {
    return quantity >= kCloudFrom ? std::clamp(3 * quantity, kCloudMin, kCloudMax) : quantity;
}

// One icon has no spread, 5 icons have 0.4, and 11 or more reach the limit of 1. An override of
// {0, 0} means none; otherwise only its x scales the spread.
float ItemFlyEffectController::Spread(int iconCount, engine::Vec2 overideScale) {
    float c = std::min(static_cast<float>(iconCount - 1) * 0.1f, 1.f);
    if (overideScale != engine::Vec2{0, 0}) c *= overideScale.x;
    return c;
}

void GameController::ShowEffectItemFlying(int quantity, HelpItemType helpItemType, engine::Vec2 fromPosition,
                                          engine::Action onFinished, engine::Vec2 overideScale, float delay) {
    StartRoutine(EffectItemFlying(quantity, helpItemType, fromPosition, std::move(onFinished), overideScale, delay));
}

// The parameters are taken by value because the routine goes on after the caller has returned. It
// ends once the last icon has been launched; the landing and onFinished belong to the icons'
// sequences.
engine::Routine GameController::EffectItemFlying(int quantity, HelpItemType helpItemType, engine::Vec2 fromPosition,
                                                 engine::Action onFinished, engine::Vec2 overideScale, float delay) {
    using engine::Random;
    using engine::Vec2;
    if (delay > 0) co_await engine::WaitSeconds(delay);
    // From here on quantity counts icons, not items: 15 items run the loop 45 times.
    quantity = ItemFlyEffectController::IconCount(quantity);
    if (quantity <= 0) {
        // Nothing to hand over: the labels and the caller go on at once.
        onFinished();
        Refresh();
        co_return;
    }
    const GameInformation* info = GameInformation::Instance();
    const std::string sprite = info ? info->GetHelpItemSprite(helpItemType) : std::string();
    // Kept as a handle, since frames pass between the icons and the button may go away meanwhile.
    engine::Handle<engine::Button> destinationButton = helpItemType == HelpItemType::Undo   ? undoButton
                                                       : helpItemType == HelpItemType::Hint ? hintButton
                                                                                            : shuffleButton;
    const bool hasOverride = overideScale != Vec2{0, 0};
    engine::Node* parent = flyEffectContainer ? flyEffectContainer.get() : node();
    const float c = ItemFlyEffectController::Spread(quantity, overideScale);
    for (int i = 0; i < quantity; ++i) {
        engine::Node* iconNode = engine().Instantiate(flyEffectTemplate, parent);
        iconNode->SetActive(true);
        iconNode->localRotation = 0;
        iconNode->SetPosition(engine::Camera::WorldToDesign(fromPosition));
        if (auto* fly = iconNode->GetComponent<ItemFlyEffectController>())
            if (engine::Image* image = fly->icon.get()) image->sprite = engine::Sprite::Load(sprite);
        const Vec2 scale = hasOverride ? overideScale : Vec2{1, 1};
        iconNode->localScale = scale;

        // The draws in their fixed order: start, end, first bend, second bend.
        const engine::Button* button = destinationButton.get();
        // Read anew for each icon, so later icons aim at where the button is by then. Without a
        // button they fly to the world origin.
        const Vec2 destination = button ? engine::Camera::DesignToWorld(button->node()->position()) : Vec2{0, 0};
        Vec2 p0 = fromPosition;
        p0.x += Random::Range(-c, c);
        p0.y += Random::Range(-c, c);
        Vec2 p3 = destination;
        p3.x += Random::Range(-0.15f, 0.15f);
        p3.y += Random::Range(-0.15f, 0.15f);
        Vec2 p1 = p0;
        p1.x += Random::Range(-0.5f, 0.5f);
        // The second bend lies 50 to 70 percent of the way from the first bend to the end, then
        // shifts sideways. From (0, 0) to (4, 2) a draw of 0.5 gives (2, 1) before the shift.
        Vec2 p2 = p1 + (p3 - p1) * Random::Range(0.5f, 0.7f);
        p2.x += Random::Range(-0.5f, 0.5f);

        iconNode->SetPosition(engine::Camera::WorldToDesign(p0));
        // Reduced motion: straight to the button, in a quarter of the time (the bends are still
        // drawn, so the shared generator goes on as it would).
        std::vector<Vec2> path{engine::Camera::WorldToDesign(p3)};
        if (!ComfortSettings::ReducedMotion())
            path.insert(path.begin(), {engine::Camera::WorldToDesign(p1), engine::Camera::WorldToDesign(p2)});
        // This delay comes on top of the one frame between icons: the icon with index 10 waits 0.2
        // seconds after it is made.
        const float start = static_cast<float>(i) * ItemFlyEffectController::kStagger;
        engine::Sequence seq = engine::Sequence::Create(iconNode);
        seq.Insert(start,
                   engine::NodeTween::Scale(iconNode, scale, ItemFlyEffectController::kGrowSeconds).From(Vec2{0, 0}));
        seq.Insert(start,
                   engine::NodeTween::Path(iconNode, std::move(path),
                                           ComfortSettings::MotionSeconds(ItemFlyEffectController::kFlightSeconds),
                                           engine::PathType::Linear, 10)
                       .SetEase(engine::Ease::InQuad));
        // Starts only get later with the index, so with equal flight times the last icon made is
        // also the last to land.
        const bool last = i == quantity - 1;
        engine::Handle<engine::Node> iconHandle = iconNode;
        engine::Handle<GameController> self = this;
        // Runs long after the loop has moved on, so it holds handles and checks each one.
        // onFinished is called for the last icon even if the controller is gone; only Refresh
        // needs the controller.
        seq.OnComplete([destinationButton, iconHandle, self, last, onFinished] {
            if (engine::Button* b = destinationButton.get()) {
                engine::Node* n = b->node();
                // Icons land closer together than the 0.1 seconds a pop lasts. The running pop is
                // stopped first, or two tweens would set the button's scale at once.
                engine::TweenManager::Of(engine::Engine::Current()).KillTweensOf(n);
                n->localScale = {ItemFlyEffectController::kButtonPopScale, ItemFlyEffectController::kButtonPopScale};
                engine::NodeTween::Scale(n, 1.f, ItemFlyEffectController::kButtonPopSeconds);
            }
            if (engine::Node* icon = iconHandle.get()) engine::Engine::Current().Destroy(icon);
            if (last) {
                onFinished();
                if (GameController* game = self.get()) game->Refresh();
            }
        });
        // Spreads the work over time: a cloud of 60 icons takes 60 frames to launch.
        co_await engine::NextFrame();
    }
}

}  // namespace kestrune
