// Connects the play scene's game controller to the application's services: its analytics events
// go to ApplicationController::LogEvent (the controller's AnalyticsLog service while the scene
// lives), and the back key with nothing open pauses this scene's game. Remote tuning values stay
// with gameplay's built-in defaults until a remote configuration service is installed.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "gameplay/AnalyticsLog.h"
#include "gameplay/GameController.h"

namespace kestrune {

class GameplayServicesBridge : public engine::Component, public AnalyticsLog {
public:
    engine::Handle<GameController> gameController;

    void LogEvent(const std::string& eventName) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace kestrune
