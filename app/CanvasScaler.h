// How a canvas follows the screen's shape: matchWidthOrHeight 0 keeps the design width across
// the screen, 1 the design height (values between blend the two). CanvasIphoneXSupport sets it
// for tall screens.
//
// The engine's camera always fits the whole design canvas into the window (bars on the long
// side), which is what matching width on tall screens and height on the others comes to; the
// value is kept for the layouts and backends that read it.
#pragma once

#include "engine/core/Component.h"

namespace kestrune {

class CanvasScaler : public engine::Component {
public:
    float matchWidthOrHeight = 0;
};

}  // namespace kestrune
