/*
 * Builds the UI services, publishes them on the engine and hooks them into two phases of each
 * frame. In the Input phase the hook applies input, delivers pointer events and then runs the
 * focus; in PreRender it runs the layout pass, and drawing waits for the owner to call Render.
 * Layout components are held as raw, unowned pointers in two lists, so each must unregister before
 * it is destroyed. RunLayout sorts copies of those lists by tree depth.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputState.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {
// Counts the node itself, so a root gives 1 and null gives 0.
int Depth(const Node* n) {
    int d = 0;
    for (; n; n = n->parent()) ++d;
    return d;
}
// Stable, in place and allocation-free: the lists are short and barely change between frames.
template <typename T>
void SortByDepth(std::vector<std::pair<int, T*>>& v) {
    // Insertion sort: the strict comparison leaves equal depths in registration order, and 3, 1, 2
    // becomes 1, 3, 2 and then 1, 2, 3.
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && v[j - 1].first > v[j].first; --j) std::swap(v[j - 1], v[j]);
}
template <typename T>
void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

// Members are built in the order the header declares them: the event system takes references to
// the input and the camera, and the focus to the event system, so those must stay declared first.
UiSystem::UiSystem(Engine& engine, std::filesystem::path assetRoot)
    : engine_(engine),
      input_(std::make_unique<InputState>()),
      camera_(std::make_unique<Camera>()),
      events_(std::make_unique<EventSystem>(engine, *input_, *camera_)),
      focus_(std::make_unique<FocusNavigator>(engine, *input_, *events_)),
      sprites_(std::make_unique<SpriteLibrary>(std::move(assetRoot))),
      bitmapFont_(std::make_unique<BitmapFont>()),
      fonts_(bitmapFont_.get()) {
    engine_.SetService<UiSystem>(this);
    engine_.SetService<InputState>(input_.get());
    engine_.SetService<Camera>(camera_.get());
    engine_.SetService<EventSystem>(events_.get());
    engine_.SetService<FocusNavigator>(focus_.get());
    engine_.SetService<SpriteLibrary>(sprites_.get());
    // The focus gets unscaled time, so its timing does not follow the game's time scale.
    inputHook_ = engine_.AddPhaseHook(FramePhase::Input, [this] {
        input_->BeginFrame(*camera_);
        events_->Process();
        focus_->Process(engine_.time().unscaledDeltaTime);
    });
    layoutHook_ = engine_.AddPhaseHook(FramePhase::PreRender, [this] { RunLayout(); });
}

UiSystem::~UiSystem() {
    if (Engine::CurrentOrNull() != &engine_) return;  // the engine went first; nothing to undo
    // Both hooks capture this, so they must not outlive the system.
    engine_.RemovePhaseHook(inputHook_);
    engine_.RemovePhaseHook(layoutHook_);
    engine_.SetService<UiSystem>(nullptr);
    engine_.SetService<InputState>(nullptr);
    engine_.SetService<Camera>(nullptr);
    engine_.SetService<EventSystem>(nullptr);
    engine_.SetService<FocusNavigator>(nullptr);
    engine_.SetService<SpriteLibrary>(nullptr);
}

UiSystem* UiSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetService<UiSystem>() : nullptr;
}

// Keeps fonts_ non-null, which Render relies on when it dereferences it.
void UiSystem::SetFonts(const FontProvider* fonts) { fonts_ = fonts ? fonts : bitmapFont_.get(); }

// A repeated registration is ignored, so a group is rebuilt once a pass.
void UiSystem::Register(LayoutGroup* group) {
    if (std::find(groups_.begin(), groups_.end(), group) == groups_.end()) groups_.push_back(group);
}
void UiSystem::Unregister(LayoutGroup* group) { Remove(groups_, group); }
void UiSystem::Register(ContentSizeFitter* fitter) {
    if (std::find(fitters_.begin(), fitters_.end(), fitter) == fitters_.end()) fitters_.push_back(fitter);
}
void UiSystem::Unregister(ContentSizeFitter* fitter) { Remove(fitters_, fitter); }

void UiSystem::RunLayout() {
    // Sizes from the inside out, then positions from the outside in; a list that a layout
    // changes while it runs is read again next frame.
    if (!fitters_.empty()) {
        auto& order = fitterOrder_;
        order.clear();
        // The negated depth puts the deepest first: depths 2 and 4 become -2 and -4, and -4 sorts
        // ahead.
        for (auto* f : fitters_) order.emplace_back(-Depth(f->node()), f);
        SortByDepth(order);
        for (auto& [d, f] : order)
            if (f->isActiveAndEnabled()) f->Fit();
    }
    if (!groups_.empty()) {
        auto& order = groupOrder_;
        order.clear();
        // Plain depth here, so a parent group is rebuilt before the groups inside it.
        for (auto* g : groups_) order.emplace_back(Depth(g->node()), g);
        SortByDepth(order);
        for (auto& [d, g] : order)
            if (g->isActiveAndEnabled()) g->RebuildNow();
    }
}

void UiSystem::Render(RenderDevice& device, Color clear) {
    UiRenderer::Render(engine_, *camera_, *fonts_, device, clear);
}

}  // namespace engine
