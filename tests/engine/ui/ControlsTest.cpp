// The controls through the real input path: a button's pressed look, slider, toggle, input field, scroll view, the
// animator's triggers and the UI tween shortcuts.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// The track is 400 wide and centred on 0, so it runs from -200 to 200 and a tap's x turns into a
// value by its distance from the left end: (100 + 200) / 400 = 0.75.
TEST(Slider, PressAndDragSetTheValueAndMoveTheFill) {
    std::vector<float> heard;  // outlives the harness, whose teardown may still notify
    Harness h;
    Slider* slider = nullptr;
    Node* fill = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Image* track = AddImage(s.root(), "Volume", {0, 0}, {400, 40});
        Node* area = track->node()->AddChild("Fill Area");
        area->StretchToParent();
        fill = AddImage(area, "Fill", {0, 0}, {0, 0})->node();
        fill->StretchToParent();
        slider = track->node()->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    });
    h.Tap(Vec2{100, 0});  // three quarters along
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3);
    // The fill is stretched over an area as wide as the track, so the slider has to resize it:
    // 0.75 of 400 is 300.
    EXPECT_NEAR(fill->WorldRect().width, 300, 1e-2);
    h.Drag({100, 0}, {-1000, 0}, 3);  // past the end clamps
    EXPECT_NEAR(slider->value(), 0, 1e-6);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back(), 0, 1e-6);
    size_t before = heard.size();
    // Puts the value in place silently, so the SetValue after it asks for what is already there.
    // Neither call may add to the list.
    slider->SetValueWithoutNotify(0.5f);
    slider->SetValue(0.5f);  // no change, no call
    EXPECT_EQ(heard.size(), before);
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    // With whole numbers on, a value between two steps is rounded before it is stored: 3.4 becomes
    // 3.
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3);
    // NaN compares false with everything, so a plain range clamp can let it through. The slider
    // must keep its last good value.
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->value(), 3);
}

// While the pointer holds a button down it shows its pressed picture (or, without one, the pressed
// tint), and lets go of it on release, or when it stops being interactable mid-press.
TEST(Button, PressedStateShowsWhileThePointerIsDown) {
    Sprite up = Sprite::FromPicture(std::make_shared<Picture>(2, 2), "up");
    Sprite pushed = Sprite::FromPicture(std::make_shared<Picture>(2, 2), "pushed");
    Harness h;
    int clicks = 0;
    Button *withPicture = nullptr, *tinted = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        // At 200 wide, the two buttons cover -250 to -50 and 50 to 250, so each press reaches just
        // one of them. They share a click counter.
        withPicture = AddButton(s.root(), "Pictured", {-150, 0}, {200, 200}, &clicks);
        tinted = AddButton(s.root(), "Tinted", {150, 0}, {200, 200}, &clicks);
        withPicture->node()->GetComponent<Image>()->sprite = up;
        withPicture->pressedSprite = pushed;
    });
    Image* image = withPicture->node()->GetComponent<Image>();
    Image* tintedImage = tinted->node()->GetComponent<Image>();
    h.PointerDown({-150, 0});
    h.Step();
    EXPECT_EQ(image->sprite, pushed);
    EXPECT_EQ(image->tint, withPicture->colors.normalColor);  // the picture is the look; no tint on top
    h.PointerUp({-150, 0});
    h.Step();
    EXPECT_EQ(image->sprite, up);
    EXPECT_EQ(clicks, 1);

    h.PointerDown({150, 0});
    h.Step();
    EXPECT_EQ(tintedImage->tint, tinted->colors.pressedColor);
    h.PointerUp({150, 0});
    h.Step();
    // Asks only that the pressed tint is gone, and leaves open which of the other colours takes
    // its place under a pointer that is still there.
    EXPECT_NE(tintedImage->tint, tinted->colors.pressedColor);

    h.PointerDown({-150, 0});
    h.Step();
    // The pointer is still down and no frame is stepped before the checks, so SetInteractable
    // itself must drop the pressed picture and put on the disabled tint.
    withPicture->SetInteractable(false);
    EXPECT_EQ(image->sprite, up);
    EXPECT_EQ(image->tint, withPicture->colors.disabledColor);
}

TEST(Toggle, ClickFlipsAndShowsTheCheckMark) {
    int changes = 0;  // outlives the harness, whose teardown may still notify
    Harness h;
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Image* box = AddImage(s.root(), "Music", {0, 0}, {80, 80});
        check = AddImage(box->node(), "Check", {0, 0}, {40, 40});
        // The check mark lies over the middle of the box. As a raycast target it could take the
        // tap meant for the toggle beneath it.
        check->raycastTarget = false;
        toggle = box->node()->AddComponent<Toggle>();
        toggle->graphic = check;
        toggle->onValueChanged.AddListener([&](bool) { ++changes; });
    });
    EXPECT_FALSE(toggle->isOn());
    // The toggle shows its state by enabling and disabling the graphic, so an unset toggle must
    // have hidden it before the first click.
    EXPECT_FALSE(check->enabled());
    h.Tap(toggle->node());
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    h.Tap(toggle->node());
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 2);
    // Changes the state from off to on, yet the count stays at the two taps: the silent setter
    // skips the listeners even for a real change.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, 2);
}

// What the input field tests share: pointers to the controls in the scene, and the text each
// finished edit reported, in order. The end-edit listener holds a reference to this object, so it
// must stay at one address while the harness lives.
struct FieldScene {
    InputField* field = nullptr;
    Text* label = nullptr;
    Image* hint = nullptr;
    Button* elsewhere = nullptr;
    std::vector<std::string> ended;
};

// Builds a field with a label and a placeholder, plus a button well clear of it: the field covers
// y from -50 to 50, the button from -550 to -450. The pointers in f are filled in while the scene
// is built and are valid from then on.
void BuildField(Harness& h, FieldScene& f) {
    h.BuildScene("T", [&](Scene& s) {
        Image* bg = AddImage(s.root(), "Name", {0, 0}, {600, 100});
        f.label = bg->node()->AddChild("Text")->AddComponent<Text>();
        f.hint = AddImage(bg->node(), "Hint", {0, 0}, {10, 10});
        // The hint sits in the middle of the field, so it must let a tap through for the field to
        // get the focus.
        f.hint->raycastTarget = false;
        f.field = bg->node()->AddComponent<InputField>();
        f.field->textComponent = f.label;
        f.field->placeholder = f.hint;
        f.field->onEndEdit.AddListener([&f](const std::string& t) { f.ended.push_back(t); });
        // The button goes on counting its clicks through this pointer after BuildField has
        // returned, so the counter needs static storage. Its value is of no interest.
        static int none = 0;
        f.elsewhere = AddButton(s.root(), "Elsewhere", {0, -500}, {100, 100}, &none);
    });
}

TEST(InputField, TypingNeedsFocusAndReturnEndsTheEdit) {
    FieldScene f;  // outlives the harness: its listeners may still write while the scene goes
    Harness h;
    BuildField(h, f);
    h.TypeText("ignored");
    h.Step();
    EXPECT_EQ(f.field->text(), "");
    h.Tap(f.field->node());
    EXPECT_TRUE(f.field->isFocused());
    // The focus is held in two places, the field's own flag and the event system's selected
    // object. A tap has to set both.
    EXPECT_EQ(h.ui().events().currentSelectedGameObject(), f.field->node());
    h.TypeText("Ana<b>");
    // Text and key presses queued before one Step must be handled in the order given: Backspace
    // takes the ">" and the next character follows the "b". Handling all the text first would
    // delete the last character instead.
    h.PressKey(Key::Backspace);
    h.TypeText("\xC3\xAF");  // ï: one character of two bytes
    h.Step();
    EXPECT_EQ(f.field->text(), "Ana<b\xC3\xAF");
    EXPECT_FALSE(f.label->richText) << "typed angle brackets are shown, not parsed";
    EXPECT_FALSE(f.hint->enabled());
    h.PressKey(Key::Backspace);
    h.Step();
    EXPECT_EQ(f.field->text(), "Ana<b") << "backspace removes a whole character";
    h.TapKey(Key::Return);
    EXPECT_FALSE(f.field->isFocused());
    // One Return gives exactly one report. The assertion also guards the index into the list
    // below.
    ASSERT_EQ(f.ended.size(), 1u);
    EXPECT_EQ(f.ended[0], "Ana<b");
    EXPECT_EQ(f.label->text, "Ana<b") << "no caret once the edit is over";
}

TEST(InputField, EscapeRevertsAndAClickElsewhereEnds) {
    FieldScene f;  // outlives the harness: its listeners may still write while the scene goes
    Harness h;
    BuildField(h, f);
    // The text the field holds when it gains the focus is what Escape goes back to, so it is set
    // before the tap.
    f.field->SetText("Bob");
    h.Tap(f.field->node());
    h.TypeText("by");
    h.Step();
    EXPECT_EQ(f.field->text(), "Bobby");
    h.TapKey(Key::Escape);
    EXPECT_EQ(f.field->text(), "Bob");
    h.Tap(f.field->node());
    h.TypeText("!");
    h.Step();
    h.Tap(f.elsewhere->node());
    EXPECT_FALSE(f.field->isFocused());
    // Looks at the last report only, so the test does not settle whether the edit ended by Escape
    // made a report too. Losing the focus keeps the typed text, unlike Escape.
    EXPECT_EQ(f.ended.back(), "Bob!");
}

// Ctrl+A selects everything (shown in the selection colour): typing replaces it, Backspace
// clears it, an arrow key drops the selection and the next character is added; a character the
// content type refuses leaves the selected text as it was.
TEST(InputField, CtrlASelectsAllAndWhatIsTypedReplacesIt) {
    FieldScene f;  // outlives the harness: its listeners may still write while the scene goes
    Harness h;
    BuildField(h, f);
    f.field->SetText("level 12");
    // The selection is shown by recolouring the label, so its own colour is remembered here to
    // check that it comes back.
    const Color ink = f.label->color;
    h.Tap(f.field->node());
    h.PressKey(Key::LeftControl);
    // A is tapped while Control is held, which must select and not type a letter.
    h.TapKey(Key::A);
    h.ReleaseKey(Key::LeftControl);
    h.Step();
    EXPECT_TRUE(f.field->allSelected());
    EXPECT_EQ(f.label->color, f.field->selectionColor);
    h.TypeText("7");
    h.Step();
    EXPECT_EQ(f.field->text(), "7");
    EXPECT_FALSE(f.field->allSelected());
    EXPECT_EQ(f.label->color, ink);

    h.PressKey(Key::LeftControl);
    h.TapKey(Key::A);
    h.ReleaseKey(Key::LeftControl);
    h.PressKey(Key::Backspace);
    h.Step();
    EXPECT_EQ(f.field->text(), "");

    h.TypeText("12");
    h.PressKey(Key::LeftControl);
    h.TapKey(Key::A);
    h.ReleaseKey(Key::LeftControl);
    // The arrow drops the selection without touching the text, so the "3" goes on the end: "12"
    // becomes "123". Were all still selected, the result would be "3".
    h.TapKey(Key::RightArrow);
    h.TypeText("3");
    h.Step();
    EXPECT_EQ(f.field->text(), "123");

    // The type is changed with the edit under way. The filter must run before the selection is
    // replaced, or the refused "x" would already have wiped "123".
    f.field->contentType = InputField::ContentType::IntegerNumber;
    h.PressKey(Key::LeftControl);
    h.TapKey(Key::A);
    h.ReleaseKey(Key::LeftControl);
    h.TypeText("x");
    h.Step();
    EXPECT_EQ(f.field->text(), "123") << "a refused character leaves the text";
    h.TapKey(Key::Return);
    EXPECT_EQ(f.label->color, ink) << "no selection colour once the edit is over";
}

// Both ways in, the keyboard and SetText, have to go through the same filter, so each content type
// is tried with both.
TEST(InputField, ContentTypeAndLimitFilterWhatIsTypedAndSet) {
    struct Case {
        InputField::ContentType type;
        // The most characters the text may have; 0 means no limit, as the four characters of
        // "3.14" show.
        int limit;
        bool typed;  // through the keyboard, or SetText
        const char* input;
        const char* text;
    };
    // In the first row the "a" is refused and uses up no room, so "-123" reaches the limit of 4
    // and the rest is dropped. A minus counts only in front ("7-7" gives "77"), a second decimal
    // point is refused ("3.1.4x" gives "3.14"), and the point counts towards the limit ("1.2345"
    // cut to 3 is "1.2").
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, 4, true, "-12a3.45\n\t", "-123"},
        {InputField::ContentType::IntegerNumber, 0, false, "7-7", "77"},
        {InputField::ContentType::DecimalNumber, 0, false, "3.1.4x", "3.14"},
        {InputField::ContentType::DecimalNumber, 3, true, "1.2345", "1.2"},
    };
    for (const Case& c : cases) {
        FieldScene f;  // outlives the harness: its listeners may still write while the scene goes
        Harness h;
        BuildField(h, f);
        f.field->contentType = c.type;
        f.field->characterLimit = c.limit;
        if (c.typed) {
            // Gives the field the focus without a tap; typed text would be ignored otherwise.
            // SetText needs no focus.
            f.field->ActivateInputField();
            h.TypeText(c.input);
            h.Step();
        } else {
            f.field->SetText(c.input);
        }
        EXPECT_EQ(f.field->text(), c.text) << c.input;
    }
}

TEST(ScrollView, DragAndWheelScrollWithinTheContent) {
    int clicks = 0;  // outlives the harness
    Harness h;
    ScrollView* view = nullptr;
    Node* content = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Image* vp = AddImage(s.root(), "Levels", {0, 0}, {400, 400});
        vp->node()->AddComponent<RectMask2D>();
        content = AddRect(vp->node(), "Content", {0, 0}, {400, 1000});
        // Hung from the top edge of the view, the content has y = 0 when its top shows, and y
        // grows as it scrolls down. The range is 1000 - 400 = 600.
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        Button* level = AddButton(content, "Level1", {0, -100}, {300, 150}, &clicks);
        // Measured from the content's top edge, the button's centre lies 100 below it. At the top
        // of the scroll that is y = 100 in the scene, where the first drag starts and the last tap
        // lands.
        level->node()->anchorMin = level->node()->anchorMax = {0.5f, 1};
        view = vp->node()->AddComponent<ScrollView>();
        view->content = content;
        // Without inertia the content stops where the pointer leaves it, so the offsets can be
        // checked exactly.
        view->inertia = false;
    });
    EXPECT_NEAR(view->normalizedPosition().y, 1, 1e-4);
    // Dragging up by 200 shows rows further down; the button under the finger is not clicked.
    h.Drag({0, 100}, {0, 300}, 4);
    EXPECT_EQ(clicks, 0);
    // The whole 200 counts: no distance is lost in telling a drag from a tap.
    EXPECT_NEAR(content->anchoredPosition.y, 200, 1e-2);
    EXPECT_NEAR(view->normalizedPosition().y, 1 - 200.f / 600.f, 1e-3);
    // Never past the bottom.
    h.Drag({0, -150}, {0, 150}, 4);
    // From 200 the first of these two drags reaches 500; the second would make 800 and is held at
    // 600.
    h.Drag({0, -150}, {0, 150}, 4);
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-2);
    EXPECT_NEAR(view->normalizedPosition().y, 0, 1e-4);
    // The wheel scrolls back up, and stops at the top.
    h.Scroll({0, 0}, 5);
    h.Step();
    EXPECT_NEAR(content->anchoredPosition.y, 600 - 5 * view->scrollSensitivity, 1e-2);
    // A normalized position of 1 is the top, which brings the button back under the point tapped
    // next. That click shows the button does work, and that the drag was what held it back before.
    view->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    h.Tap(Vec2{0, 100});
    EXPECT_EQ(clicks, 1);
}

TEST(ScrollView, InertiaCarriesOnAndSlowsDown) {
    Harness h;
    ScrollView* view = nullptr;
    Node* content = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Image* vp = AddImage(s.root(), "View", {0, 0}, {400, 400});
        // Leaves 3600 to scroll, so the glide after a drag of 200 has room and is not cut short by
        // the end of the content.
        content = AddRect(vp->node(), "Content", {0, 0}, {400, 4000});
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        view = vp->node()->AddComponent<ScrollView>();
        view->content = content;
    });
    h.Drag({0, -100}, {0, 100}, 2);
    float afterDrag = content->anchoredPosition.y;
    h.Step(10);
    float later = content->anchoredPosition.y;
    EXPECT_GT(later, afterDrag);
    h.Advance(5);
    // Compared exactly: the slowing speed has to be brought to a true zero in the end, not just
    // become very small.
    EXPECT_EQ(view->velocity(), (Vec2{0, 0}));
}

TEST(Animator, TriggersPlayTheirClipsToTheEnd) {
    std::vector<std::string> finished;  // outlives the harness
    Harness h;
    Animator* anim = nullptr;
    CanvasGroup* group = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Node* fade = AddRect(s.root(), "Fade", {0, 0}, {100, 100});
        group = fade->AddComponent<CanvasGroup>();
        anim = fade->AddComponent<Animator>();
        // A clip is its length in seconds, whether it loops, and a function that poses the node
        // for a time. That time is in seconds too, not a fraction, hence the division by 0.2.
        anim->AddClip("FadeIn",
                      {0.2f, false, [](Node& n, float t) { n.GetComponent<CanvasGroup>()->alpha = t / 0.2f; }});
        anim->AddClip("FadeOut",
                      {0.2f, false, [](Node& n, float t) { n.GetComponent<CanvasGroup>()->alpha = 1 - t / 0.2f; }});
        anim->AddClip("Pulse", {0.5f, true, [](Node& n, float t) { n.localScale = {1 + t, 1 + t}; }});
        // A trigger with no mapping plays the clip of its own name, as "FadeIn" does below.
        anim->MapTrigger("Picked", "Pulse");
        anim->onClipFinished.AddListener([&](const std::string& c) { finished.push_back(c); });
    });
    anim->SetTrigger("FadeIn");
    // No frame has been stepped yet: setting the trigger poses the node at time 0 at once, so
    // nothing is drawn in the old state.
    EXPECT_EQ(group->alpha, 0);
    h.Advance(0.1);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    h.Advance(0.15);
    // By now 0.25 s have passed, which would give 1.25. The exact 1 shows that the last pose is
    // taken at the clip's length and not beyond it.
    EXPECT_EQ(group->alpha, 1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(finished, std::vector<std::string>{"FadeIn"});
    // A trigger maps to its clip; looping clips do not finish.
    anim->SetTrigger("Picked");
    // Takes the 0.5 s clip past its end twice.
    h.Advance(1.2);
    EXPECT_EQ(anim->currentClip(), "Pulse");
    EXPECT_EQ(finished.size(), 1u);
    // Unknown triggers are reported, and change nothing.
    anim->SetTrigger("Nope");
    EXPECT_TRUE(h.log().Contains("no clip for trigger 'Nope'", LogLevel::Warning));
    EXPECT_EQ(anim->currentClip(), "Pulse");
}

TEST(Animator, UnscaledClipsRunWhileTheGameIsStoppedAndTriggersWaitForActivation) {
    Harness h;
    Animator* anim = nullptr;
    CanvasGroup* group = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Node* fade = AddRect(s.root(), "Loader", {0, 0}, {100, 100});
        group = fade->AddComponent<CanvasGroup>();
        anim = fade->AddComponent<Animator>();
        anim->useUnscaledTime = true;
        anim->AddClip("FadeOut",
                      {0.2f, false, [](Node& n, float t) { n.GetComponent<CanvasGroup>()->alpha = 1 - t / 0.2f; }});
        // Switched off before any trigger is set, so the trigger must be kept until the node comes
        // back.
        fade->SetActive(false);
    });
    anim->SetTrigger("FadeOut");
    EXPECT_FALSE(anim->isPlaying());
    // From here scaled time stands still. An animator on that clock would stay at its first pose,
    // with alpha at 1.
    h.engine().SetTimeScale(0);
    anim->node()->SetActive(true);
    EXPECT_TRUE(anim->isPlaying());
    h.Advance(0.3);
    EXPECT_EQ(group->alpha, 0);
}

TEST(UiTweens, FadesAndValuesReachTheirEnds) {
    int heard = 0;  // outlives the harness
    Harness h;
    Image* img = nullptr;
    Slider* slider = nullptr;
    CanvasGroup* group = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        img = AddImage(s.root(), "Backdrop", {0, 0}, {10, 10});
        // On the same node as the image, so two fades run side by side there, each with its own
        // target value.
        group = img->node()->AddComponent<CanvasGroup>();
        slider = AddImage(s.root(), "Bar", {0, 0}, {10, 10})->node()->AddComponent<Slider>();
    });
    img->SetAlpha(0);
    UiTweens::Fade(img, 1, 0.2f);
    UiTweens::Fade(group, 0.25f, 0.2f);
    slider->onValueChanged.AddListener([&](float) { ++heard; });
    UiTweens::Value(slider, 0.8f, 0.2f);
    h.Advance(0.1);
    // Halfway through, a wide band is enough: it proves the fade is under way without tying the
    // test to an easing curve.
    EXPECT_GT(img->alpha(), 0.2f);
    EXPECT_LT(img->alpha(), 0.8f);
    h.Advance(0.2);
    EXPECT_FLOAT_EQ(img->alpha(), 1);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
    // The tween moves the slider through its notifying setter frame by frame, so listeners hear
    // the steps in between and not just the end.
    EXPECT_GT(heard, 3);
    // A tween on a destroyed image is dropped quietly.
    UiTweens::Fade(img, 0, 0.5f);
    h.engine().Destroy(img->node());
    // Runs past the tween's 0.5 s, so every update it would have made on the destroyed image falls
    // due. There is nothing to compare; the test passes by getting through.
    h.Advance(0.6);
}

}  // namespace
}  // namespace engine::test
