// Animator: named clips over its node, started by named triggers. A clip is C++: a function that
// puts the node in its pose for a time in the clip (per-frame lerps, or anything built on tweens
// of the node), with a length and a loop flag. Triggers map to clips; a trigger with no mapping
// plays the clip of the same name. A trigger set while the animator is inactive waits and plays
// once it runs, as an animator's trigger parameter does.
//
//   auto* anim = overlay->AddComponent<Animator>();
//   anim->AddClip("FadeIn", {0.2f, false, [](Node& n, float t) {
//       n.GetComponent<CanvasGroup>()->alpha = t / 0.2f; }});
//   anim->SetTrigger("FadeIn");
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {

struct AnimationClip {
    float length = 0;  // seconds; 0 = a pose applied once
    bool loop = false;
    // Called with the time within the clip, 0 … length (the last call of a non-looping clip is
    // exactly `length`).
    std::function<void(Node& node, float time)> sample;
};

class Animator : public Component {
public:
    // Plays on the real clock, so it runs while the game's time scale is 0 (fade overlays).
    bool useUnscaledTime = false;
    float speed = 1;
    // Played whenever the animator is enabled, when set (an entry state).
    std::string defaultClip;
    // Called with the clip's name when a non-looping clip reaches its end.
    UiEvent<const std::string&> onClipFinished;

    void AddClip(const std::string& name, AnimationClip clip);
    void MapTrigger(const std::string& trigger, const std::string& clipName);
    [[nodiscard]] bool HasClip(const std::string& name) const { return clips_.count(name) > 0; }

    // Plays the trigger's clip from its start (now if the animator is running, else when it runs).
    // An unknown trigger logs a warning naming it.
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    void Play(const std::string& clipName, float normalizedTime = 0);
    void Stop();

    [[nodiscard]] bool isPlaying() const { return !current_.empty(); }
    [[nodiscard]] const std::string& currentClip() const { return current_; }
    [[nodiscard]] float normalizedTime() const;

    void OnEnable() override;
    void Update() override;

private:
    void StartClip(const std::string& clip, float normalizedTime);
    void Sample();

    std::map<std::string, AnimationClip> clips_;
    std::map<std::string, std::string> triggers_;
    std::string pendingTrigger_;
    std::string current_;
    float time_ = 0;
};

}  // namespace engine
