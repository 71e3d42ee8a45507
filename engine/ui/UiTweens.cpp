/*
 * Builds tweens that take one property of a UI component from its present value to a given end
 * value. Each function checks its component first and returns a default handle for null; otherwise
 * it passes the component as the tween's target, with a getter and a setter for the property. Both
 * capture the raw pointer, so they rely on the tween ending with its target.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// Logs under the shortcut's name, so the message tells which function was given null. Callers must
// return on false, before their lambdas capture the pointer.
template <typename T>
bool Present(T* p, const char* what) {
    if (!p) Log::Error("UiTweens::{} was given no component", what);
    return p != nullptr;
}
}  // namespace

Tween UiTweens::Fade(Graphic* g, float alpha, float duration) {
    if (!Present(g, "Fade")) return {};
    return Tween::To(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}

Tween UiTweens::Fade(CanvasGroup* g, float alpha, float duration) {
    if (!Present(g, "Fade")) return {};
    return Tween::To(
        g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration);
}

Tween UiTweens::ColorTo(Graphic* g, Color color, float duration) {
    if (!Present(g, "ColorTo")) return {};
    return Tween::To(
        g, [g] { return g->color; }, [g](Color c) { g->color = c; }, color, duration);
}

Tween UiTweens::Value(Slider* s, float value, float duration) {
    if (!Present(s, "Value")) return {};
    return Tween::To(
        s, [s] { return s->value(); }, [s](float v) { s->SetValue(v); }, value, duration);
}

Tween UiTweens::FillAmount(Image* image, float amount, float duration) {
    if (!Present(image, "FillAmount")) return {};
    return Tween::To(
        image, [image] { return image->fillAmount; }, [image](float f) { image->fillAmount = f; }, amount, duration);
}

Tween UiTweens::TypeText(Text* label, std::string text, float duration) {
    if (!Present(label, "TypeText")) return {};
    return Tween::Text(
        label, [label] { return label->text; }, [label](const std::string& t) { label->text = t; }, std::move(text),
        duration, label->richText);
}

}  // namespace engine
