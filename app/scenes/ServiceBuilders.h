// Builders of the advertising, analytics, remote configuration and rating services for the
// bootstrap (ServiceTemplates), and of the service popups the menu places in its scene.
#pragma once

#include <filesystem>

#include "engine/core/Node.h"

namespace kestrune {

class PopupMoreGameController;

// The services' files in the data directory.
inline constexpr const char* kEngineAnalyticsFile = "analytics-engine.jsonl";
inline constexpr const char* kMobileAnalyticsFile = "analytics-mobile.jsonl";
// Where older games cached the remote values (now in the cache folder, see HttpRemoteConfig).
inline constexpr const char* kFormerRemoteConfigCacheFile = "remote-config.json";
// The rating popups draw over the scenes' screens, under the input blocker.
inline constexpr int kServicePopupSortingOrder = 700;

void BuildFirebaseInit(engine::Node& n);
void BuildAdsManager(engine::Node& n);
void BuildRateUsManager(engine::Node& n);

// The more-games popup (hidden), for the menu to show once per run.
PopupMoreGameController* AddPopupMoreGame(engine::Node* parent);

// Where the services keep their files: the folder of the settings file, or none (an in-memory
// store: tests) — then nothing is written.
[[nodiscard]] std::filesystem::path ServicesDataDirectory();

}  // namespace kestrune
