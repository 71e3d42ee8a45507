// Builders of the advertising, analytics, remote configuration and rating services for the
// bootstrap (ServiceTemplates), and of the service popups the menu places in its scene.
#pragma once

#include <filesystem>

#include "engine/core/Node.h"

namespace kestrune {

class PopupMoreGameController;

void BuildFirebaseInit(engine::Node& n);
void BuildAdsManager(engine::Node& n);
void BuildRateUsManager(engine::Node& n);

// The more-games popup (hidden), for the menu to show once per run.
PopupMoreGameController* AddPopupMoreGame(engine::Node* parent);

// Where the services keep their files: the folder of the settings file, or none (an in-memory
// store: tests) — then nothing is written.
[[nodiscard]] std::filesystem::path ServicesDataDirectory();

}  // namespace kestrune
