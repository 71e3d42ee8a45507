// The busy overlay: a full-screen layer shown while the game waits on something (a store
// purchase, an ad loading). Its object is inactive except while shown; while it shows, the back
// key is ignored. One per run (the persistent singleton rule); it hides itself on claiming.
#pragma once

#include "engine/core/Component.h"

namespace kestrune {

class LoadingCanvas : public engine::Component {
public:
    // The overlay; with none known, the loaded scenes are searched. None anywhere: the warning
    // "LoadingCanvas not found" and null (callers treat that as not showing).
    [[nodiscard]] static LoadingCanvas* Instance();

    // On phones these also start and stop the system's busy indicator; the desktop has none.
    void Show();
    void Hide();
    [[nodiscard]] bool IsShowing() const;

    void Awake() override;
};

}  // namespace kestrune
