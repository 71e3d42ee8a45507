// The desktop's house-ad network (see DesktopAdNetwork.h).
#include "services/DesktopAdNetwork.h"

#include <fmt/format.h>

#include <cmath>
#include <system_error>
#include <utility>

#include "content/GameInformation.h"
#include "engine/core/Log.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Sprite.h"

namespace kestrune {

// ---------------------------------------------------------------- worker

TimedWorker::TimedWorker(engine::Engine& engine) : engine_(engine) {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        frameHook_ = engine_.AddPhaseHook(engine::FramePhase::Input, [this] { RunDue(); });
    }
}

// Destroying a std::thread that is still joinable ends the program, so it is stopped first. A Stop
// made earlier by the owner does no harm: the second finds nothing to join.
TimedWorker::~TimedWorker() { Stop(); }

// Takes work from any thread, the worker's own included. The due time counts from this call, and
// pieces with equal times run in the order posted.
void TimedWorker::Post(double delaySeconds, std::function<void()> work) {
    const auto at = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(delaySeconds));
    {
        std::lock_guard lock(mutex_);
        // A piece still running during Stop may post a follow-up; it is dropped here without
        // notice.
        if (stopping_) return;
        queue_.emplace(at, std::move(work));
    }
    // The new piece may be due sooner than the one the worker is waiting for, so it has to look at
    // the queue again.
    wake_.notify_one();
}

void TimedWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    if (frameHook_) engine_.RemovePhaseHook(std::exchange(frameHook_, 0));
}

void TimedWorker::RunDue() {
    // One piece at a time, taken off the queue first: a piece may post more.
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || queue_.empty() || queue_.begin()->first > std::chrono::steady_clock::now()) return;
            work = std::move(queue_.begin()->second);
            queue_.erase(queue_.begin());
        }
        work();
    }
}

// Holds the lock except while waiting or running a piece, so the queue and the stop flag are read
// and changed under it.
void TimedWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (queue_.empty()) {
            // The wait has no condition of its own: after any wake-up, a spurious one too, the
            // loop tests the flag and the queue again.
            wake_.wait(lock);
            continue;
        }
        auto first = queue_.begin();
        if (std::chrono::steady_clock::now() < first->first) {
            // A copy: Stop() may clear the queue while this waits, and the wait reads the time
            // again when it wakes.
            const auto due = first->first;
            // May end before the due time. If a piece due in 5 seconds is awaited and one with
            // delay 0 arrives, the next round finds the new one at the front.
            wake_.wait_until(lock, due);
            continue;
        }
        // Moved out and erased while still locked: once unlocked, Stop may clear the queue and the
        // iterator would be invalid.
        std::function<void()> work = std::move(first->second);
        queue_.erase(first);
        // The work runs unlocked because it may call Post itself, as LoadRewardedVideo's retries
        // do; holding the mutex would deadlock.
        lock.unlock();
        work();
        lock.lock();
    }
}

// ---------------------------------------------------------------- network

namespace {

const engine::Color kInk = engine::Color::Rgba8(70, 40, 20);

engine::Node* Rect(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    engine::Node* n = parent->AddChild(name);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    return n;
}

engine::Text* Label(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 pos,
                    engine::Vec2 size, float fontSize, engine::Color color = engine::Color::White()) {
    auto* t = Rect(parent, name, pos, size)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    // Text takes no touches, so a caption does not stand between the pointer and its button.
    t->raycastTarget = false;
    return t;
}

engine::Button* ButtonWithCaption(engine::Node* parent, const std::string& name, const std::string& caption,
                                  engine::Vec2 pos, engine::Vec2 size, engine::Color color) {
    engine::Node* n = Rect(parent, name, pos, size);
    n->AddComponent<engine::Image>()->color = color;
    auto* b = n->AddComponent<engine::Button>();
    Label(n, "Caption", caption, {0, 0}, size, 54, kInk);
    return b;
}

// One of our chapters' pictures for the house ad, and its name.
std::pair<std::string, std::string> ChapterPicture(std::mt19937& random) {
    const GameInformation* info = GameInformation::Instance();
    // The empty picture name tells the callers to do without a sprite. Returning here also keeps
    // size() - 1 below from wrapping round on an empty list.
    if (!info || info->chapterInfos.empty()) return {"", "Kestrune Tiles"};
    // Both bounds are inclusive, hence size() - 1.
    std::uniform_int_distribution<size_t> pick(0, info->chapterInfos.size() - 1);
    const ChapterInfo& chapter = info->chapterInfos[pick(random)];
    return {chapter.sprUnlock, chapter.chapterName()};
}

}  // namespace

DesktopAdNetwork::DesktopAdNetwork(engine::Engine& engine, AdNetworkSettings settings, std::uint32_t seed)
    : engine_(engine), settings_(std::move(settings)), random_(seed) {}

// The overlay nodes belong to the engine's persistent root and go with it; a panel left behind
// finds the network gone and only closes itself.
DesktopAdNetwork::~DesktopAdNetwork() { worker_.Stop(); }

// Decides whether one load gets an ad. A rate of 0.25 fills when the draw from [0, 1) is below
// 0.25; rates of 0 and 1 are settled without a draw, so they are exact.
bool DesktopAdNetwork::Fill() {
    if (settings_.fillRate >= 1) return true;
    if (settings_.fillRate <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(random_) < settings_.fillRate;
}

// Revenue is present and zero, which differs from an impression whose revenue is absent.
ImpressionData DesktopAdNetwork::Impression(const char* unit, const char* instance) const {
    return ImpressionData{"house", unit, instance, "", 0.0};
}

// Returns at once; completion is reported from the worker after the delay. Just the rewarded video
// starts loading by itself, while interstitials and banners wait for their Load calls.
void DesktopAdNetwork::Init(const std::string& /*appKey*/, const std::vector<AdUnit>& adUnits) {
    const bool wantsRewarded = std::find(adUnits.begin(), adUnits.end(), AdUnit::RewardedVideo) != adUnits.end();
    worker_.Post(settings_.initSeconds, [this, wantsRewarded] {
        initialized_ = true;
        Emit(AdEvent::InitializationCompleted);
        if (wantsRewarded) LoadRewardedVideo(settings_.loadSeconds);
    });
}

// Without a fill it posts itself again after the retry delay, until a video is there. That is a
// new queue entry, not deeper recursion, and Stop ends the chain.
void DesktopAdNetwork::LoadRewardedVideo(double delay) {
    // Runs on the worker: a video is kept loaded, as the mediation networks do on their own.
    worker_.Post(delay, [this] {
        if (Fill()) {
            // Set before the event, so availability already reads true when the handler runs.
            rewardedAvailable_ = true;
            Emit(AdEvent::RewardedVideoAvailabilityChanged, {.available = true});
        } else {
            LoadRewardedVideo(settings_.retrySeconds);
        }
    });
}

void DesktopAdNetwork::LoadInterstitial() {
    // exchange returns the old value, so a second request during a load is dropped and the pending
    // load's event answers both.
    if (interstitialLoading_.exchange(true)) return;
    worker_.Post(settings_.loadSeconds, [this] {
        // Cleared before the result is reported, so a load requested in response to that report is
        // not taken for a duplicate.
        interstitialLoading_ = false;
        if (Fill()) {
            interstitialReady_ = true;
            Emit(AdEvent::InterstitialReady);
        } else {
            Emit(AdEvent::InterstitialLoadFailed, {.error = "No Fill"});
        }
    });
}

void DesktopAdNetwork::ShowInterstitial() {
    // Tests and clears the flag in one step, so one load serves at most one show. An open panel
    // also refuses the show, which keeps two full-screen ads from overlapping.
    if (!interstitialReady_.exchange(false) || panel_) {
        // Failure goes through the worker like the other events, so the handler does not run
        // inside the caller's own call.
        worker_.Post(0, [this] { Emit(AdEvent::InterstitialShowFailed, {.error = "Interstitial not ready"}); });
        return;
    }
    OpenPanel(false);
    // Posted while the panel is being opened, before a click can close it, so these events precede
    // the closing ones in the queue.
    worker_.Post(0, [this] {
        Emit(AdEvent::InterstitialOpened);
        Emit(AdEvent::InterstitialShowSucceeded);
        Emit(AdEvent::Impression, {.impression = Impression("interstitial", "Interstitial")});
    });
}

void DesktopAdNetwork::ShowRewardedVideo() {
    if (!rewardedAvailable_ || panel_) {
        worker_.Post(0, [this] { Emit(AdEvent::RewardedVideoShowFailed, {.error = "Rewarded video not available"}); });
        return;
    }
    // Stays false until the load started after closing is filled, so one video cannot be shown
    // twice.
    rewardedAvailable_ = false;
    OpenPanel(true);
    worker_.Post(0, [this] {
        Emit(AdEvent::RewardedVideoAvailabilityChanged, {.available = false});
        Emit(AdEvent::RewardedVideoOpened);
        Emit(AdEvent::RewardedVideoStarted);
        Emit(AdEvent::Impression, {.impression = Impression("rewarded_video", "Rewarded")});
    });
}

// Called once by the panel's Finish. For an interstitial the second argument makes no difference.
void DesktopAdNetwork::OnPanelClosed(bool rewarded, bool watchedToTheEnd) {
    if (!rewarded) {
        worker_.Post(0, [this] { Emit(AdEvent::InterstitialClosed); });
        return;
    }
    // One piece of work keeps the order: ended, rewarded, closed. A handler of the closed event
    // can thus rely on the reward having been reported; a skipped video reports just the close.
    worker_.Post(0, [this, watchedToTheEnd] {
        if (watchedToTheEnd) {
            Emit(AdEvent::RewardedVideoEnded);
            Emit(AdEvent::RewardedVideoRewarded, {.placement = "DefaultRewardedVideo"});
        }
        Emit(AdEvent::RewardedVideoClosed);
        LoadRewardedVideo(settings_.loadSeconds);
    });
}

void DesktopAdNetwork::OpenPanel(bool rewarded) {
    engine::Engine::BuildScope scope(engine_);
    engine::Node* root = engine_.persistentRoot()->AddChild(rewarded ? "HouseRewardedVideo" : "HouseInterstitial");
    root->StretchToParent();
    root->AddComponent<engine::Canvas>()->sortingOrder = kOverlaySortingOrder;
    // Dark and a raycast target: nothing behind the ad hears a touch.
    root->AddComponent<engine::Image>()->color = engine::Color::Rgba8(18, 20, 34);

    const auto [sprite, chapterName] = ChapterPicture(random_);
    engine::Node* picture = Rect(root, "Picture", {0, 120}, {960, 960});
    auto* image = picture->AddComponent<engine::Image>();
    image->raycastTarget = false;
    image->preserveAspect = true;
    if (!sprite.empty()) image->sprite = engine::Sprite::Load(sprite);
    else image->color = engine::Color::Rgba8(120, 196, 230);

    Label(root, "Tag", engine::TranslateTerm("adTag"), {-420, 880}, {240, 70}, 44, engine::Color::Rgba8(255, 210, 90));
    Label(root, "Title", "Kestrune Tiles", {0, 760}, {1000, 120}, 84);
    Label(root, "Chapter", chapterName, {0, -440}, {1000, 90}, 60);
    engine::Text* message = Label(
        root, "Message", rewarded ? engine::TranslateTerm("adWatchToTheEnd") : engine::TranslateTerm("adNewChapters"),
        {0, -560}, {1000, 120}, 46, engine::Color::Rgba8(230, 230, 240));

    auto* panel = root->AddComponent<HouseAdController>();
    panel->rewarded = rewarded;
    panel->secondsLeft = static_cast<float>(rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds);
    panel->network = weak_from_this();
    panel->messageText = message;
    panel->countdownText = Label(root, "Countdown", "", {440, 880}, {160, 100}, 64);

    engine::Button* close =
        ButtonWithCaption(root, "CloseButton", "X", {440, 880}, {130, 110}, engine::Color::Rgba8(255, 178, 62));
    close->onClick.AddListener({panel, &HouseAdController::CloseOnClick});
    close->node()->SetActive(false);
    panel->closeButton = close->node();
    if (rewarded) {
        engine::Button* skip = ButtonWithCaption(root, "SkipButton", engine::TranslateTerm("adSkipNoReward"), {0, -760},
                                                 {620, 130}, engine::Color::Rgba8(200, 200, 210));
        skip->onClick.AddListener({panel, &HouseAdController::SkipOnClick});
        panel->skipButton = skip->node();
    }
    panel_ = panel;
}

// ---------------------------------------------------------------- banner

void DesktopAdNetwork::LoadBanner() {
    // Unlike interstitials, repeated calls are not merged: each queues its own load and reports
    // its own result.
    worker_.Post(settings_.loadSeconds, [this] {
        if (Fill()) {
            bannerLoaded_ = true;
            // A newly filled banner is a new ad, so its next display counts an impression again,
            // even if the strip on screen is the old one.
            bannerSeen_ = false;
            Emit(AdEvent::BannerLoaded);
        } else {
            bannerLoaded_ = false;
            Emit(AdEvent::BannerLoadFailed, {.error = "No Fill"});
        }
    });
}

bool DesktopAdNetwork::bannerShowing() const {
    const engine::Node* b = banner_.get();
    return b && b->activeSelf();
}

void DesktopAdNetwork::DisplayBanner() {
    if (!bannerLoaded_) return;
    bannerWanted_ = true;
    // A loaded banner counts one impression, when it is first on screen.
    if (!bannerSeen_.exchange(true))
        worker_.Post(0, [this] { Emit(AdEvent::Impression, {.impression = Impression("banner", "Banner")}); });
    if (engine::Node* b = banner_.get()) {
        b->SetActive(true);
        return;
    }
    engine::Engine::BuildScope scope(engine_);
    engine::Node* strip = engine_.persistentRoot()->AddChild("HouseBanner");
    strip->anchorMin = {0, 0};
    strip->anchorMax = {1, 0};
    strip->pivot = {0.5f, 0};
    strip->sizeDelta = {0, kBannerHeight};
    strip->AddComponent<engine::Canvas>()->sortingOrder = kOverlaySortingOrder - 1;
    auto* background = strip->AddComponent<engine::Image>();
    background->color = engine::Color::Rgba8(34, 40, 64, 235);
    background->raycastTarget = false;
    engine::Node* icon = strip->AddChild("Icon");
    icon->anchorMin = icon->anchorMax = {0, 0.5f};
    icon->sizeDelta = {68, 68};
    icon->anchoredPosition = {70, 0};
    auto* iconImage = icon->AddComponent<engine::Image>();
    iconImage->raycastTarget = false;
    iconImage->preserveAspect = true;
    const auto [sprite, chapterName] = ChapterPicture(random_);
    if (!sprite.empty()) iconImage->sprite = engine::Sprite::Load(sprite);
    Label(strip, "Text", "Kestrune Tiles - " + chapterName, {30, 0}, {860, 72}, 36);
    Label(strip, "Tag", engine::TranslateTerm("adTag"), {470, 16}, {140, 40}, 28, engine::Color::Rgba8(255, 210, 90));
    strip->AddComponent<HouseBannerController>();
    banner_ = strip;
}

// Keeps the strip and the loaded state, so DisplayBanner can bring it back without another load.
void DesktopAdNetwork::HideBanner() {
    bannerWanted_ = false;
    if (engine::Node* b = banner_.get()) b->SetActive(false);
}

void DesktopAdNetwork::DestroyBanner() {
    bannerWanted_ = false;
    // Unlike hiding, this gives up the ad: DisplayBanner does nothing until another load is
    // filled.
    bannerLoaded_ = false;
    if (engine::Node* b = banner_.get()) engine_.Destroy(b);
    // With the handle empty, the next DisplayBanner builds a new strip instead of reusing the one
    // being destroyed.
    banner_.Reset();
}

void HouseBannerController::Update() {
    // The bottom of the safe area, in the canvas' design pixels (0 on a plain window).
    const engine::Camera* camera = engine::Camera::Main();
    // Without a camera there is nothing to measure against, so the strip keeps its last position.
    if (!camera) return;
    const engine::Rect safe = camera->safeArea();
    const float canvasBottom = camera->ScreenToDesign({safe.x, static_cast<float>(camera->pixelRect().y)}).y;
    const float safeBottom = camera->ScreenToDesign({safe.x, safe.y}).y;
    // The lift is the gap between the two edges: a canvas bottom at -960 and a safe bottom at -900
    // raise the strip by 60. The clamp keeps it from sinking below the canvas.
    node()->anchoredPosition = {0, std::max(0.f, safeBottom - canvasBottom)};
}

// ---------------------------------------------------------------- panel

void HouseAdController::Update() {
    // The back key does what the panel's button does (the game's own back-key handling is off
    // while a full-screen ad shows): skip a video, close an ad whose countdown has ended.
    if (!finished_ && engine::Input::GetKeyUp(engine::Key::Escape) && (rewarded || countdownEnded())) {
        Finish(countdownEnded());
        return;
    }
    if (finished_ || secondsLeft <= 0) return;
    // Real time: the ad runs its course while the game clock is stopped.
    secondsLeft -= engine().time().unscaledDeltaTime;
    if (engine::Text* t = countdownText.get())
        t->SetText(fmt::format("{}", static_cast<int>(std::ceil(std::max(0.f, secondsLeft)))));
    if (secondsLeft > 0) return;
    if (engine::Text* t = countdownText.get()) t->node()->SetActive(false);
    if (engine::Node* c = closeButton.get()) c->SetActive(true);
    if (engine::Node* s = skipButton.get()) s->SetActive(false);
    if (engine::Text* m = messageText.get(); m && rewarded) m->SetText(engine::TranslateTerm("adRewardEarned"));
}

void HouseAdController::CloseOnClick() { Finish(countdownEnded()); }

// Reports no reward whatever the countdown says.
void HouseAdController::SkipOnClick() { Finish(false); }

// The one way out for the buttons and the back key. The flag makes a second click or key press
// before the node is gone do nothing, so the close and the reward are reported once.
void HouseAdController::Finish(bool watchedToTheEnd) {
    if (finished_) return;
    finished_ = true;
    if (auto net = network.lock()) net->OnPanelClosed(rewarded, watchedToTheEnd);
    // Last, after the network has been told, because this destroys the node that holds this
    // component.
    engine().Destroy(node());
}

}  // namespace kestrune
