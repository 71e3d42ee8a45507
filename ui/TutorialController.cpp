// The first tutorial (see TutorialController.h).
#include "ui/TutorialController.h"

#include "data/DataManager.h"

namespace kestrune {

// Shows the tutorial node and picks the lesson from the saved flags: the first call sets
// showedTutorial1 and shows the first text, and later calls set showedTutorial2 and show the
// second.
void TutorialController::Show() {
    node()->SetActive(true);
    DataManager& data = DataManager::Instance();
    if (!data.showedTutorial1) {
        data.showedTutorial1 = true;
        if (engine::Text* t = tutorialText.get()) t->SetText("Tap a tile: it goes to the bar. Three alike clear.");
    } else {
        data.showedTutorial2 = true;
        if (engine::Text* t = tutorialText.get())
            t->SetText("Dark tiles lie under others. Stuck? Try Undo, Hint or Shuffle.");
    }
}

}  // namespace kestrune
