/*
 * Runs an engine and a UI system without a window, so a test can build scenes, feed input and look
 * at the outcome frame by frame. Step, Advance and StepUntil loop over Frame(), which also settles
 * the work a frame handed out. Input helpers convert design points to screen points with the
 * current camera and post events that wait for a frame; Tap, Drag and TapKey run those frames
 * themselves. RenderToPicture draws the tree without stepping.
 */
#include "engine/testing/Harness.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/ui/Camera.h"
#include "engine/ui/InputState.h"
#include "engine/ui/SoftwareRenderDevice.h"

namespace engine::test {

// The engine gets pointers to this object's own members, so they must outlive it. Seeding comes
// before the engine is made, so numbers drawn while it and its scenes are built repeat from run to
// run.
Harness::Harness(std::uint32_t seed) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Random::Seed(seed);
    engine_ = std::make_unique<Engine>();
    engine_->SetService<SettingsStore>(&settings_);
    engine_->SetService<AudioManager>(&audio_);
    engine_->SetService<UrlOpener>(&urls_);
    engine_->SetService<Localization>(&localization_);
    engine_->SetService<DeviceInfo>(&device_);
    // Sprites load from the source tree, so tests can use the shipped Assets/.
    ui_ = std::make_unique<UiSystem>(*engine_, KESTRUNE_SOURCE_DIR);
}

// The UI system outlives the engine: components unregister from it while the scenes die.
Harness::~Harness() {
    // Left to member destruction the order would be reversed, since ui_ is declared last and would
    // go first.
    engine_.reset();
    ui_.reset();
}

Scene& Harness::BuildScene(const std::string& name, SceneBuilder builder) {
    engine_->RegisterScene(name, std::move(builder));
    engine_->LoadScene(name);
    return *engine_->activeScene();
}

Scene* Harness::LoadScene(const std::string& name) {
    engine_->LoadScene(name);
    return engine_->activeScene();
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
}

void Harness::Frame() {
    engine_->RunFrame(kDt);
    engine_->RunAfterPresent();
    // What a test looks at after a frame is what the frame did, the record's writing included.
    engine_->Settle();
}

void Harness::Advance(double seconds) {
    // The slack absorbs rounding: 0.5 s is 30 frames, and a sum ending a hair below 0.5 would
    // otherwise cost a 31st.
    double end = engine_->time().realtime + seconds - 1e-9;
    while (engine_->time().realtime < end) Frame();
}

bool Harness::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Frame();
    }
    // The loop looks before each frame, so the outcome of the last one still needs its own look.
    return pred();
}

void Harness::Seed(std::uint32_t seed) { Random::Seed(seed); }

InputState& Harness::input() { return ui_->input(); }
Camera& Harness::camera() { return ui_->camera(); }

Vec2 Harness::CenterOf(Node* node) {
    ui_->RunLayout();
    return node->WorldRect().Center();
}

void Harness::PostPointer(int type, Vec2 design, int button) {
    InputEvent e;
    e.type = static_cast<InputEvent::Type>(type);
    // Gives each button its own negative id: button 0 becomes -1, button 1 becomes -2.
    e.pointerId = -(button + 1);
    e.screenPosition = camera().DesignToScreen(design);
    input().Post(e);
}

void Harness::PointerDown(Vec2 design, int button) {
    PostPointer(static_cast<int>(InputEvent::Type::PointerDown), design, button);
}
void Harness::PointerUp(Vec2 design, int button) {
    PostPointer(static_cast<int>(InputEvent::Type::PointerUp), design, button);
}
void Harness::PointerMove(Vec2 design, int button) {
    PostPointer(static_cast<int>(InputEvent::Type::PointerMove), design, button);
}

void Harness::Tap(Node* node, int button) { Tap(CenterOf(node), button); }

void Harness::Tap(Vec2 design, int button) {
    PointerMove(design, button);
    PointerDown(design, button);
    Step();
    PointerUp(design, button);
    Step();
}

void Harness::Drag(Vec2 from, Vec2 to, int steps, int button) {
    // At least one move keeps the division below valid and makes the last move land on `to`: 5
    // steps go to 0.2, 0.4 and so on up to 1.
    steps = std::max(1, steps);
    PointerMove(from, button);
    PointerDown(from, button);
    Step();
    for (int i = 1; i <= steps; ++i) {
        PointerMove(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)), button);
        Step();
    }
    PointerUp(to, button);
    Step();
}

void Harness::Scroll(Vec2 design, float notches) {
    PointerMove(design);
    InputEvent e;
    e.type = InputEvent::Type::Wheel;
    e.screenPosition = camera().DesignToScreen(design);
    e.wheel = {0, notches};
    input().Post(e);
}

void Harness::PressKey(Key key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = key;
    input().Post(e);
}

void Harness::ReleaseKey(Key key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyUp;
    e.key = key;
    input().Post(e);
}

void Harness::TapKey(Key key) {
    PressKey(key);
    Step();
    ReleaseKey(key);
    Step();
}

void Harness::TypeText(const std::string& utf8) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = utf8;
    input().Post(e);
}

Picture Harness::RenderToPicture(int width, int height, Color clear) {
    Camera& cam = camera();
    int w0 = cam.screenWidth(), h0 = cam.screenHeight();
    if (width > 0 && height > 0) cam.SetScreenSize(width, height);
    // Laid out after the size change, so the picture is drawn from rects made for the requested
    // screen.
    ui_->RunLayout();
    SoftwareRenderDevice device;
    ui_->Render(device, clear);
    cam.SetScreenSize(w0, h0);
    return device.TakePicture();
}

}  // namespace engine::test
