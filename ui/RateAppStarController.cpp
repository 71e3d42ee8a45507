// A star button of the rating popup (see RateAppStarController.h).
#include "ui/RateAppStarController.h"

namespace kestrune {

void RateAppStarController::SetData(int i, bool enabled) {
    index = i;
    if (engine::Node* f = foreground.get()) f->SetActive(enabled);
}

void RateAppStarController::OnClick() {
    if (onClick) onClick(index);
}

}  // namespace kestrune
