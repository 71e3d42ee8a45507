/*
 * Tracks one current clip by name and a time within it, and poses the node through the clip's
 * sample function. Triggers and Play both lead to StartClip, which poses the node at once; Update
 * then advances the time and wraps or ends the clip. An empty current_ means nothing plays.
 * Sampling may itself start another clip, so current_ is compared again afterwards.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Animator::AddClip(const std::string& name, AnimationClip clip) { clips_[name] = std::move(clip); }

void Animator::MapTrigger(const std::string& trigger, const std::string& clipName) { triggers_[trigger] = clipName; }

void Animator::SetTrigger(const std::string& trigger) {
    auto it = triggers_.find(trigger);
    const std::string& clip = it == triggers_.end() ? trigger : it->second;
    if (!HasClip(clip)) {
        Log::Warning("Animator on '{}' has no clip for trigger '{}'", node()->name(), trigger);
        return;
    }
    if (isActiveAndEnabled()) {
        pendingTrigger_.clear();
        StartClip(clip, 0);
    } else {
        // Only one trigger waits: a later one replaces it.
        pendingTrigger_ = trigger;
    }
}

void Animator::ResetTrigger(const std::string& trigger) {
    if (pendingTrigger_ == trigger) pendingTrigger_.clear();
}

void Animator::Play(const std::string& clipName, float normalizedTime) {
    if (!HasClip(clipName)) {
        Log::Warning("Animator on '{}' has no clip '{}'", node()->name(), clipName);
        return;
    }
    StartClip(clipName, normalizedTime);
}

void Animator::Stop() { current_.clear(); }

float Animator::normalizedTime() const {
    if (current_.empty()) return 0;
    float len = clips_.at(current_).length;
    return len > 0 ? time_ / len : 1;
}

void Animator::OnEnable() {
    if (!pendingTrigger_.empty()) {
        // Moved to a local because SetTrigger clears pendingTrigger_ while still using the name it
        // was passed by reference.
        std::string t = std::move(pendingTrigger_);
        pendingTrigger_.clear();
        SetTrigger(t);
    } else if (!defaultClip.empty() && HasClip(defaultClip)) {
        StartClip(defaultClip, 0);
    }
}

void Animator::StartClip(const std::string& clip, float normalizedTime) {
    current_ = clip;
    const AnimationClip& c = clips_.at(clip);
    // With length 0.4, a normalized time of 0.5 starts at 0.2 seconds.
    time_ = c.length > 0 ? Clamp01(normalizedTime) * c.length : 0;
    Sample();
    // A clip without length ends right here, even with loop set, unless its pose started another
    // one.
    if (c.length <= 0 && current_ == clip) {
        current_.clear();
        onClipFinished.Invoke(clip);
    }
}

void Animator::Sample() {
    const AnimationClip& c = clips_.at(current_);
    if (c.sample) c.sample(*node(), time_);
}

void Animator::Update() {
    if (current_.empty()) return;
    const Time& t = engine().time();
    float dt = (useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime) * speed;
    const AnimationClip& c = clips_.at(current_);
    time_ += dt;
    if (c.loop) {
        // The remainder carries over: at length 0.5, a time of 0.6 becomes 0.1, so the loop keeps
        // its pace.
        if (c.length > 0) time_ = std::fmod(time_, c.length);
        Sample();
        return;
    }
    if (time_ < c.length) {
        Sample();
        return;
    }
    time_ = c.length;
    // Copied because Sample may change current_. The time check below also leaves the same clip
    // running if it was restarted from an earlier point.
    std::string finished = current_;
    Sample();
    // A clip's last pose may start another clip; only finish the one that ended.
    if (current_ == finished && time_ >= clips_.at(finished).length) current_.clear();
    onClipFinished.Invoke(finished);
}

}  // namespace engine
