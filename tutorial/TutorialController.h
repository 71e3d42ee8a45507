// The tutorial of the two tutorial maps. When the play scene starts a tutorial map it calls
// Show(): after a short wait the screen is blocked, and step by step an instruction shows and
// the forced-click overlay highlights one target (a tile, a help button) until the player taps
// it; the tutorial then performs the target's action itself. Map 1 teaches picking and the
// triple, map 2 covered tiles and the three help items. Then the player plays the map out
// freely, and once it is won the tutorial forces the tap on the win screen's Next.
//
// The saved flags record the progress exactly when it is made: `showedTutorial1` when map 1's
// steps are done, `showedTutorial2` when map 2's are (the win screen's Next sets
// `finishTutorialMap2`). A player who leaves in the middle of a map starts it again from its
// first step.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/TutorialScreen.h"

namespace kestrune {

class ForceClickController;
class GameController;
class TileController;
class WinScreenController;

class TutorialController : public engine::Component, public TutorialScreen {
public:
    static constexpr int kTopLayer = 2;

    engine::Handle<engine::Node> blockInteractionMask;
    engine::Handle<ForceClickController> forcedClickController;
    engine::Handle<engine::Text> tutorialText;
    engine::Handle<engine::Node> tutorialTextPanel;  // the instruction's backing, may be absent
    engine::Handle<GameController> gameController;
    engine::NodeTemplate confettiEffect;
    engine::Handle<engine::Node> confettiParent;
    engine::Handle<engine::Button> hintButton;
    engine::Handle<engine::Button> undoButton;
    engine::Handle<engine::Button> shuffleButton;
    void Show() override;
    // The scripted steps run.
    [[nodiscard]] bool running() const override { return running_; }

    // On map 2, which of the first two top-layer tiles the tutorial picks itself: the second
    // when the first lies at least as deep (z) as the second, else the first.
    [[nodiscard]] static int AutoPickedIndex(float firstZ, float secondZ) { return firstZ >= secondZ ? 1 : 0; }
    // The step reached, for tests and tools: 0 before the steps start, 1.. while they run.
    [[nodiscard]] int step() const { return step_; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine ShowRoutine();
    engine::Routine Map1Steps();
    engine::Routine Map2Steps();
    engine::Routine ForcePick(TileController* tile);
    engine::Routine ForceButton(engine::Button* button);
    void Say(const char* term);
    void Confetti();
    [[nodiscard]] WinScreenController* Win() const;

    int step_ = 0;
    bool running_ = false;
};

}  // namespace kestrune
