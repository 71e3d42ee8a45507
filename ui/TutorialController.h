// The tutorial of the two tutorial maps, in its first form: it records that the map's lesson was
// given (showedTutorial1 on the first map, showedTutorial2 on the second) so that the win screen
// moves the player on, and shows one line of help while the map is played. The scripted steps
// with the forced-click overlay come with the tutorial's own work (tutorial/), which replaces
// this class.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "gameplay/TutorialScreen.h"

namespace kestrune {

class TutorialController : public engine::Component, public TutorialScreen {
public:
    engine::Handle<engine::Text> tutorialText;

    void Show() override;
};

}  // namespace kestrune
