// What game code reads of the input, as static calls on the running UI system's InputState
// (the engine service). Without a UI system every query answers "nothing pressed".
//
//   if (Input::GetKeyUp(Key::Escape)) ...            // the back key
//   if (Input::GetMouseButtonDown(0)) start = Input::mousePosition();   // design space
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/InputState.h"
#include "engine/ui/Key.h"

namespace engine {

class Input {
public:
    [[nodiscard]] static bool GetKey(Key k);
    [[nodiscard]] static bool GetKeyDown(Key k);
    [[nodiscard]] static bool GetKeyUp(Key k);
    [[nodiscard]] static bool anyKeyDown();
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    // Design space (y-up, canvas centre at the origin).
    [[nodiscard]] static Vec2 mousePosition();
    // Window pixels (y-up, bottom-left origin).
    [[nodiscard]] static Vec2 mouseScreenPosition();
    [[nodiscard]] static Vec2 mouseScrollDelta();
    [[nodiscard]] static std::string inputString();
    [[nodiscard]] static int touchCount();
    [[nodiscard]] static Touch GetTouch(int i);
    // The service itself, or null.
    [[nodiscard]] static InputState* State();
};

}  // namespace engine
