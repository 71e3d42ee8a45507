// Play without a pointer: a focus that the arrow keys (and the pad, which the backend turns into
// the same keys) move over whatever can be chosen, drawn as a ring over the focused control.
//
// What can be chosen is found, never registered: every interactable control that takes clicks
// (Button, Toggle) on an active node, whose centre a real click would reach (the top-most
// raycast target there belongs to it). So a popup's backdrop hides the screen below it, the
// forced-click overlay leaves only its focused rectangle, and a covered tile is not a choice.
//
//   arrows       the nearest choice in that direction (held: repeats); none there, a scroll
//                view round the focus scrolls the next control of its content into view,
//                else Left and Right go on in reading order (rows from the top, each from
//                the left)
//   Enter/Space  clicks the focused control
//   shortcuts    a KeyShortcut's key clicks its control, when a click could reach it
// (a KeyFocusOff turns it all off while it is active: the designers' tools).
//
// The focus is never lost: a focused control that goes away (a picked tile, a shuffle) hands
// the focus to the choice nearest where it was, and for a moment (kDriftSeconds, unless a key
// moves it) the focus moves on to whatever choice comes up nearer that place (the shuffled
// tiles showing again); one that is only hidden (a popup over it) is remembered, the popup's
// first button in reading order takes the focus, and it comes back once the popup is gone; one
// whose screen went (its node inactive or destroyed) hands it to the first choice read. The pointer hides the ring; a key shows it again, the first press
// only showing where the focus is.
//
// The UI system owns one and runs it in the Input phase after the pointer events; the renderer
// draws the ring last, out of four plain rectangles (nothing allocated per frame).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Affine.h"
#include "engine/ui/Key.h"

namespace engine {

class Engine;
class EventSystem;
class Graphic;
class InputState;
class KeyShortcut;
class Node;
class RenderDevice;

class FocusNavigator {
public:
    enum class Direction : std::uint8_t { Up, Down, Left, Right };
    static constexpr float kRepeatDelay = 0.35f;     // a held arrow starts repeating (real seconds)
    static constexpr float kRepeatInterval = 0.11f;  // then moves this often
    static constexpr float kDriftSeconds = 2.f;      // the focus follows its lost place this long
    static constexpr float kRingWidth = 12;          // design pixels
    static constexpr float kRingGap = 6;             // design pixels between the control and the ring

    FocusNavigator(Engine& engine, InputState& input, EventSystem& events);

    [[nodiscard]] static FocusNavigator* Current();

    // One frame of input (`realSeconds` of real time since the last).
    void Process(float realSeconds);
    // Draws the ring over the focused control, when it shows.
    void DrawRing(RenderDevice& device, const Affine& designToScreen) const;

    // ---- the rules, on the choices' rectangles and centres (design space, y-up) ----
    // The choice to move to from `from` in `direction`: the nearest one ahead, by its centre
    // ahead and by the gap between the two rectangles aside (a wide button below a small one
    // is straight below it), no farther aside than ahead; of equals the straighter, then the
    // first listed; -1 when none lies ahead.
    [[nodiscard]] static int Nearest(const std::vector<Rect>& rects, int from, Direction direction);
    // The indices of `centres` in reading order: rows from the top (centres less than
    // `rowTolerance` apart in height share a row), each row from the left.
    static void ReadingOrder(const std::vector<Vec2>& centres, std::vector<int>& order, float rowTolerance = 24);
    // Where an arrow leads: Nearest, else (Left, Right) the previous or next in reading order,
    // round the ends; -1 when it leads nowhere.
    [[nodiscard]] static int Step(const std::vector<Rect>& rects, const std::vector<int>& order, int from,
                                  Direction direction);

    // ---- state ----
    [[nodiscard]] Node* focused() const { return focused_.get(); }
    // Whether the ring shows: a key was used after the pointer, and the focus is on a choice.
    [[nodiscard]] bool showing() const { return showing_ && onChoice_; }
    // Puts the focus on `node` (a choice) and shows it.
    void Focus(Node* node);
    // The choices of this moment in reading order (found anew on each call).
    [[nodiscard]] const std::vector<Node*>& Choices();

    // Driven by KeyFocusOff: while any asks, the keys are left alone and no ring shows.
    void Suspend(bool on) { suspended_ += on ? 1 : -1; }
    [[nodiscard]] bool suspended() const { return suspended_ > 0; }

    // Driven by KeyShortcut.
    void Register(KeyShortcut* shortcut);
    void Unregister(KeyShortcut* shortcut);

private:
    void Gather();
    void Settle();
    void Move(Direction direction);
    bool ScrollTowards(Direction direction);
    void Choose();
    bool RunShortcuts();
    void SetFocus(Node* node);
    [[nodiscard]] bool IsChoice(Node* node) const;
    [[nodiscard]] bool Reachable(Node* node) const;
    [[nodiscard]] int NearestTo(Vec2 spot) const;
    [[nodiscard]] bool HeldDirection(Direction& direction) const;

    Engine& engine_;
    InputState& input_;
    EventSystem& events_;
    Handle<Node> focused_;
    Vec2 spot_;  // the focused control's centre, kept when it goes
    bool haveSpot_ = false;
    bool showing_ = false;
    bool onChoice_ = false;
    // Controls hidden under something that took the focus, the latest last.
    std::vector<Handle<Node>> remembered_;
    // Gather's results, kept from call to call so that a gather allocates nothing once warm.
    std::vector<Node*> collected_;  // every control that takes clicks, reachable or not
    std::vector<Node*> choices_;
    std::vector<Vec2> centres_;
    std::vector<Rect> rects_;
    std::vector<int> order_;
    std::vector<Node*> scratch_;
    std::vector<Vec2> scratchCentres_;
    std::vector<Vec2> points_;
    std::vector<Graphic*> hits_;
    std::vector<Node*> hidden_;
    std::vector<Rect> hiddenRects_;
    std::vector<KeyShortcut*> shortcuts_;
    int suspended_ = 0;
    float heldFor_ = 0;
    float nextRepeat_ = 0;
    float retryIn_ = 0;  // seconds until a focus without a choice looks again
    // Put by the navigator, not the player, since its control went: where that one was.
    float driftLeft_ = 0;
    float driftLookIn_ = 0;
    float reachLookIn_ = 0;  // until the focused control's reach is looked at again
    Vec2 driftFrom_;
};

}  // namespace engine
