// A page dot (see ChapterDotController.h).
#include "ui/ChapterDotController.h"

namespace kestrune {

void ChapterDotController::OnClicked() { onClicked(this); }

void ChapterDotController::SetState(bool on) {
    if (engine::Node* n = imgOn.get()) n->SetActive(on);
}

}  // namespace kestrune
