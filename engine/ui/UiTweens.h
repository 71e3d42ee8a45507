// Tween shortcuts for the UI components, with the component as the tween's target (the tween
// dies with it): fades of images, texts and canvas groups, colours, slider values, image fill
// and typed-out text.
//
//   UiTweens::Fade(imgBackground, 1.f, 0.22f).SetEase(Ease::OutQuart);
//   co_await WaitForTween(UiTweens::Fade(group, 0.f, 0.17f));
//
// Every function returns an empty handle (and logs) when given no component.
#pragma once

#include <string>

#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class Slider;
class Text;

class UiTweens {
public:
    static Tween Fade(Graphic* graphic, float alpha, float duration);
    static Tween Fade(CanvasGroup* group, float alpha, float duration);
    static Tween ColorTo(Graphic* graphic, Color color, float duration);
    // Through SetValue: listeners hear every step.
    static Tween Value(Slider* slider, float value, float duration);
    static Tween FillAmount(Image* image, float amount, float duration);
    // Types `text` over the label's current text.
    static Tween TypeText(Text* label, std::string text, float duration);
};

}  // namespace engine
