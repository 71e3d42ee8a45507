// Gives a camera-space canvas the scene's main camera, when it is created and every time it is
// shown, if it has none yet. Every canvas of this engine is drawn by the one main camera, so the
// camera is recorded here for whoever draws the canvas in camera space (a 3D effect layer).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"

namespace kestrune {

class AttachToMainCamera : public engine::Component {
public:
    engine::Handle<engine::Canvas> canvas;
    // The canvas's camera; filled with the main camera while empty.
    engine::Camera* worldCamera = nullptr;

    void Awake() override { Attach(); }
    void OnEnable() override { Attach(); }

private:
    void Attach() {
        if (canvas && !worldCamera) worldCamera = engine::Camera::Main();
    }
};

}  // namespace kestrune
