// The play scene's link to the application's services (see GameplayServicesBridge.h).
#include "app/scenes/GameplayServicesBridge.h"

#include "app/ApplicationController.h"
#include "engine/core/Engine.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

void GameplayServicesBridge::Awake() {
    // Before any Start: the level start logs its event on the controller's first frame.
    engine().SetService<AnalyticsLog>(this);
}

void GameplayServicesBridge::Start() {
    if (auto* keys = PressBackKeyController::instance())
        if (GameController* game = gameController.get()) keys->openPauseScreen = {game, &GameController::PauseOnClick};
}

void GameplayServicesBridge::OnDestroy() {
    if (engine().GetService<AnalyticsLog>() == this) engine().SetService<AnalyticsLog>(nullptr);
}

void GameplayServicesBridge::LogEvent(const std::string& eventName) {
    if (ApplicationController* app = ApplicationController::Instance()) app->LogEvent(eventName);
    else AnalyticsLog::BuiltIn().LogEvent(eventName);
}

}  // namespace kestrune
