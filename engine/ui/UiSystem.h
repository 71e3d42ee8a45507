// The UI system of a running engine: input, the event system, the main camera, the sprite
// library, the font metrics, the keys' focus and the layout pass, installed as engine services and wired into the
// frame (Input phase: apply input and deliver pointer events; PreRender: lay out). The program
// and the test harness each own one for the engine's lifetime.
//
//   engine::UiSystem ui(engine, assetRoot);   // services: UiSystem, InputState, EventSystem, FocusNavigator, Camera
//   ...  engine.RunFrame(dt);  ui.Render(device);
#pragma once

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class BitmapFont;
class Camera;
class Engine;
class EventSystem;
class FocusNavigator;
class FontProvider;
class InputState;
class LayoutGroup;
class ContentSizeFitter;
class RenderDevice;
class SpriteLibrary;

class UiSystem {
public:
    explicit UiSystem(Engine& engine, std::filesystem::path assetRoot = ".");
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    [[nodiscard]] static UiSystem* Current();

    [[nodiscard]] Engine& engine() { return engine_; }
    [[nodiscard]] InputState& input() { return *input_; }
    [[nodiscard]] Camera& camera() { return *camera_; }
    [[nodiscard]] EventSystem& events() { return *events_; }
    [[nodiscard]] FocusNavigator& focus() { return *focus_; }
    [[nodiscard]] SpriteLibrary& sprites() { return *sprites_; }
    [[nodiscard]] const FontProvider& fonts() const { return *fonts_; }
    // The backend's font metrics (not owned); null goes back to the built-in bitmap font.
    void SetFonts(const FontProvider* fonts);
    // How much larger than designed every label is drawn (1: as designed). A label whose box
    // cannot hold its text that large takes the largest size between its own and this that fits
    // (Text.h).
    [[nodiscard]] float textScale() const { return textScale_; }
    void SetTextScale(float scale) { textScale_ = scale < 1 ? 1 : scale; }

    // Lays out every enabled layout group and content size fitter now.
    void RunLayout();
    // Draws the scene and the persistent objects into `device` at the camera's screen size.
    void Render(RenderDevice& device, Color clear = Color::Black());

    // Driven by the layout components.
    void Register(LayoutGroup* group);
    void Unregister(LayoutGroup* group);
    void Register(ContentSizeFitter* fitter);
    void Unregister(ContentSizeFitter* fitter);

private:
    Engine& engine_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<FocusNavigator> focus_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<BitmapFont> bitmapFont_;
    const FontProvider* fonts_ = nullptr;
    float textScale_ = 1;
    std::vector<LayoutGroup*> groups_;
    std::vector<ContentSizeFitter*> fitters_;
    // The layout pass's working lists, kept so that a frame allocates nothing.
    std::vector<std::pair<int, LayoutGroup*>> groupOrder_;
    std::vector<std::pair<int, ContentSizeFitter*>> fitterOrder_;
    int inputHook_ = 0;
    int layoutHook_ = 0;
};

}  // namespace engine
