// The comfort switches (see ComfortSettings.h).
#include "gameplay/ComfortSettings.h"

#include "data/DataManager.h"
#include "engine/ui/UiSystem.h"

namespace kestrune {

// Reads the saved switches anew on each call and turns them into a duration or a text scale.
bool ComfortSettings::ReducedMotion() { return DataManager::Instance().reducedMotion; }

bool ComfortSettings::LargerText() { return DataManager::Instance().largerText; }

// Under reduced motion 0.4 s becomes 0.1 s.
float ComfortSettings::MotionSeconds(float seconds) {
    return ReducedMotion() ? seconds * kReducedMotionFactor : seconds;
}

void ComfortSettings::ApplyTextSize() {
    // Setting 1 explicitly undoes an earlier 1.2.
    if (engine::UiSystem* ui = engine::UiSystem::Current()) ui->SetTextScale(LargerText() ? kLargerTextScale : 1.f);
}

}  // namespace kestrune
