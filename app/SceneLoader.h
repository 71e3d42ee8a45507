// Changes between the play scenes ("Menu", "Gameplay") behind the fade overlay. The loader's own
// object is the overlay (a full-screen layer whose Animator knows "FadeIn" and "FadeOut"); it is
// active only while a change runs, and being persistent it carries the routine into the new
// scene. One per run (the persistent singleton rule); it hides itself when it claims the
// instance.
//
// The change, step by step: empty the screens' back-key stack and wait a frame; "FadeIn" and
// wait 0.2 s; load the scene in the background and wait until it is done; wait a frame;
// "FadeOut" and wait 0.2 s; wait a frame; call OnSceneLoaded, then hide the overlay. Under
// reduced motion both fades take a quarter of that.
// The waits use real time, so a change asked for while the game clock is stopped still ends.
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Animator.h"

namespace kestrune {

class SceneLoader : public engine::Component {
public:
    static constexpr const char* SceneGamePlay = "Gameplay";
    static constexpr const char* SceneMainMenu = "Menu";
    static constexpr const char* kFadeIn = "FadeIn";
    static constexpr const char* kFadeOut = "FadeOut";
    static constexpr float kFadeSeconds = 0.2f;

    // Called after every scene change made through the fade, when set.
    static inline engine::Action OnSceneLoaded;

    // The fade overlay's animator (scene data).
    engine::Handle<engine::Animator> anim;

    // showLoader true: the change behind the fade (what every caller in the game asks for).
    // A request made while a change runs follows it under the same overlay; the latest wins.
    // showLoader false: the scene replaces the current one at once.
    static void LoadLevel(const std::string& name, bool showLoader);
    // The loader; with none known, one found in the loaded scenes becomes it.
    [[nodiscard]] static SceneLoader* Instance();
    // Whether a change behind the fade runs (false when there is no loader).
    [[nodiscard]] static bool isLoading();

    void Awake() override;

private:
    engine::Routine LoadRoutine(std::string name);
    std::string nextScene_;  // asked for while a change runs; loaded right after it
    void Fade(const char* trigger);
    [[nodiscard]] static float FadeSeconds();
};

}  // namespace kestrune
