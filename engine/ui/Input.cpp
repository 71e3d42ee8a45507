/*
 * Forwards each static query to the InputState service of the current engine. The service is
 * looked up afresh on every call, so this code keeps no pointer that could outlive an engine. With
 * no engine or no such service, State() gives null and the queries answer false, zero, an empty
 * string or a default value.
 */
#include "engine/ui/Input.h"

#include "engine/core/Engine.h"

namespace engine {

InputState* Input::State() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetService<InputState>() : nullptr;
}

bool Input::GetKey(Key k) {
    auto* s = State();
    return s && s->GetKey(k);
}
bool Input::GetKeyDown(Key k) {
    auto* s = State();
    return s && s->GetKeyDown(k);
}
bool Input::GetKeyUp(Key k) {
    auto* s = State();
    return s && s->GetKeyUp(k);
}
bool Input::anyKeyDown() {
    auto* s = State();
    return s && s->anyKeyDown();
}
bool Input::GetMouseButton(int b) {
    auto* s = State();
    return s && s->GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
    auto* s = State();
    return s && s->GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
    auto* s = State();
    return s && s->GetMouseButtonUp(b);
}
Vec2 Input::mousePosition() {
    auto* s = State();
    return s ? s->mousePosition() : Vec2{};
}
Vec2 Input::mouseScreenPosition() {
    auto* s = State();
    return s ? s->mouseScreenPosition() : Vec2{};
}
Vec2 Input::mouseScrollDelta() {
    auto* s = State();
    return s ? s->mouseScrollDelta() : Vec2{};
}
std::string Input::inputString() {
    auto* s = State();
    return s ? s->inputString() : std::string();
}
int Input::touchCount() {
    auto* s = State();
    return s ? s->touchCount() : 0;
}
// The range test keeps a bad index from the throwing at() in InputState::GetTouch. The default
// Touch has fingerId 0 and phase Began, so compare with touchCount() first.
Touch Input::GetTouch(int i) {
    auto* s = State();
    return s && i >= 0 && i < s->touchCount() ? s->GetTouch(i) : Touch{};
}

}  // namespace engine
