/*
 * Takes the frame's input events in order and turns them into handler calls on nodes. Process
 * looks up the state kept for the event's pointer id and passes it to the matching Handle method;
 * that state carries hover, press and drag from one event to the next, and its data is what the
 * handlers receive. A press chooses the press and drag nodes, later moves may turn it into a drag,
 * and a release or cancel ends both.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputState.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {

// The first node from `start` upwards with an enabled component implementing I.
template <typename I>
Node* FindHandler(Node* start) {
    // The result is the node, not the component: Execute then calls each matching component on it.
    for (Node* n = start; n; n = n->parent())
        for (auto& c : n->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return n;
    return nullptr;
}

// Calls `f` on every enabled component of `node` implementing I. A handler that throws is
// logged; the frame goes on. Index loop: a handler may add components.
template <typename I, typename F>
bool Execute(Node* node, F&& f) {
    if (!node) return false;
    bool any = false;
    Handle<Node> alive(node);
    // The handle is tested before the component list is read again, because a handler may destroy
    // the node. The size is read anew on each pass, so components added by a handler get their
    // turn as well.
    for (size_t i = 0; alive && i < node->components().size(); ++i) {
        Component* c = node->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<I*>(c)) {
            any = true;
            try {
                f(*h);
            } catch (const std::exception& e) {
                Log::Error("Pointer event handler on '{}' failed: {}", node->name(), e.what());
            } catch (...) {
                Log::Error("Pointer event handler on '{}' failed with an unknown exception", node->name());
            }
        }
    }
    // A handler that threw still counts as having been called.
    return any;
}

// Only the nearest node with a handler hears the event; it does not travel further up. That node
// is returned so the caller can remember who took it, or null if there was none.
template <typename I, typename F>
Node* ExecuteHierarchy(Node* start, F&& f) {
    Node* n = FindHandler<I>(start);
    if (n) Execute<I>(n, f);
    return n;
}

// Negative ids are mouse buttons: -1, -2 and -3 give 0, 1 and 2. Other ids pass through, so
// pointer 0 also counts as button 0.
int ButtonOfPointer(int id) { return id < 0 ? -id - 1 : id; }

}  // namespace

EventSystem::EventSystem(Engine& engine, InputState& input, Camera& camera)
    : engine_(engine), input_(input), camera_(camera) {}

EventSystem* EventSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetService<EventSystem>() : nullptr;
}

Node* EventSystem::RaycastTop(Vec2 design) const {
    Graphic* g = UiRenderer::Raycast(engine_, design);
    return g ? g->node() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // A pointer that has no state yet is looked up at the mouse position.
    Vec2 p = it != pointers_.end() ? it->second.data.position : input_.mousePosition();
    return RaycastTop(p) != nullptr;
}

EventSystem::PointerState& EventSystem::Pointer(int id) {
    // An existing entry is left as it is. The returned reference stays valid when other pointers
    // are added, since std::map does not move its entries.
    auto [it, fresh] = pointers_.try_emplace(id);
    if (fresh) {
        it->second.data.pointerId = id;
        it->second.data.button = ButtonOfPointer(id);
    }
    return it->second;
}

void EventSystem::Process() {
    const auto& events = input_.frameEvents();
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        switch (e.type) {
            // Only directly adjacent moves merge: a press or another pointer's event between two
            // moves keeps both.
            case InputEvent::Type::PointerMove: {
                // A burst of moves of one pointer is one move: only where it ended matters.
                if (i + 1 < events.size() && events[i + 1].type == InputEvent::Type::PointerMove &&
                    events[i + 1].pointerId == e.pointerId)
                    break;
                if (e.pointerId < 0) {
                    // The mouse moved: every mouse button's press follows it.
                    for (int id : {-1, -2, -3}) HandleMove(Pointer(id), e.screenPosition);
                } else {
                    HandleMove(Pointer(e.pointerId), e.screenPosition);
                }
                break;
            }
            case InputEvent::Type::PointerDown: HandleDown(Pointer(e.pointerId), e.screenPosition); break;
            case InputEvent::Type::PointerUp: HandleUp(Pointer(e.pointerId), e.screenPosition); break;
            case InputEvent::Type::PointerCancel: HandleCancel(Pointer(e.pointerId)); break;
            // The wheel shares the state of pointer -1, so it updates that pointer's position too.
            case InputEvent::Type::Wheel: HandleWheel(Pointer(-1), e.screenPosition, e.wheel); break;
            default: break;
        }
    }
}

// Hover covers the whole ancestor chain. If A holds B and D, and B holds C, going from C to D
// exits C and then B and enters D, while A hears nothing. With a null target no node is shared and
// the entire old chain exits.
void EventSystem::UpdateHover(PointerState& p, Node* target) {
    Node* old = p.data.pointerEnter.get();
    if (old == target) return;
    // Exit the old chain up to the first node the new chain shares; enter the new one likewise.
    Node* common = nullptr;
    for (Node* a = old; a && !common; a = a->parent())
        if (a == target || (target && a->IsAncestorOf(target))) common = a;
    // Exit handlers may destroy the new target, so it is read back from the handle before anything
    // is entered.
    Handle<Node> keepTarget(target);
    for (Node* n = old; n && n != common; n = n->parent())
        Execute<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    target = keepTarget.get();
    // Stored before the enter calls, so those handlers already see the new node in the event data.
    p.data.pointerEnter = target;
    for (Node* n = target; n && n != common; n = n->parent())
        Execute<IPointerEnterHandler>(n, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::HandleMove(PointerState& p, Vec2 screen) {
    Vec2 design = camera_.ScreenToDesign(screen);
    p.data.delta = design - p.data.position;
    p.data.position = design;
    p.data.screenPosition = screen;
    // The other mouse buttons are skipped here, or one mouse move would send enter and exit once
    // per button.
    if (p.data.pointerId == -1 || p.data.pointerId >= 0) UpdateHover(p, RaycastTop(design));
    if (!p.pressed || !p.data.pointerDrag) return;
    if (!p.data.dragging) {
        // The threshold is in screen pixels but the press point is kept in design units, so it is
        // converted back. With the default of 10, a travel of 9 is still a press and 10 starts the
        // drag.
        Vec2 pressScreen = camera_.DesignToScreen(p.data.pressPosition);
        if (Vec2::Distance(screen, pressScreen) < dragThreshold) return;
        p.data.dragging = true;
        // Once a drag has begun, the release no longer clicks, even if it ends on the pressed
        // node.
        p.data.eligibleForClick = false;
        Execute<IBeginDragHandler>(p.data.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
        // The press no longer belongs to a button under a scroll view: release it.
        if (Node* press = p.data.pointerPress.get(); press && press != p.data.pointerDrag.get()) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
            p.data.pointerPress = nullptr;
        }
    }
    // The move that begins the drag also delivers its first OnDrag.
    Execute<IDragHandler>(p.data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::HandleDown(PointerState& p, Vec2 screen) {
    Vec2 design = camera_.ScreenToDesign(screen);
    p.data.delta = {0, 0};
    p.data.position = design;
    p.data.screenPosition = screen;
    p.data.pressPosition = design;
    p.data.eligibleForClick = true;
    p.data.dragging = false;
    p.data.used = false;
    Node* target = RaycastTop(design);
    UpdateHover(p, target);
    Handle<Node> keep(target);
    p.data.rawPointerPress = target;
    p.pressed = true;
    // Only button 0 moves the focus. Pressing where nothing selectable is found gives null and so
    // clears the selection.
    if (p.data.button == 0) {
        Node* sel = FindHandler<ISelectHandler>(target);
        if (sel != selected_.get()) SetSelectedGameObject(sel);
        target = keep.get();
    }
    Node* press =
        ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
    target = keep.get();
    // Without a down handler the nearest click handler becomes the press node, so a control that
    // only handles clicks can still be clicked.
    if (!press) press = FindHandler<IPointerClickHandler>(target);
    p.data.pointerPress = press;
    // Looked up apart from the press node, so a button can hold the press while an ancestor takes
    // the drag.
    p.data.pointerDrag = FindHandler<IDragHandler>(target);
}

void EventSystem::HandleUp(PointerState& p, Vec2 screen) {
    Vec2 design = camera_.ScreenToDesign(screen);
    p.data.delta = design - p.data.position;
    p.data.position = design;
    p.data.screenPosition = screen;
    // The position is updated even for a release without a press, for example after a cancel, but
    // no handler is called.
    if (!p.pressed) return;
    Node* target = RaycastTop(design);
    Handle<Node> keep(target);
    Node* press = p.data.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    // The up handler may have destroyed either node, so both are read again.
    target = keep.get();
    press = p.data.pointerPress.get();
    Node* clickNode = FindHandler<IPointerClickHandler>(target);
    // A click needs the node that took the press to be the nearest click handler under the release
    // point as well.
    if (press && press == clickNode && p.data.eligibleForClick)
        Execute<IPointerClickHandler>(clickNode, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    if (p.data.dragging && p.data.pointerDrag)
        Execute<IEndDragHandler>(p.data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    // Cleared only after the handlers have run, so they still see the press and drag in the event
    // data.
    p.pressed = false;
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.data.pointerPress = nullptr;
    p.data.pointerDrag = nullptr;
    p.data.rawPointerPress = nullptr;
    // A finger that lifts leaves whatever it was over.
    if (p.data.pointerId >= 0) UpdateHover(p, nullptr);
    else UpdateHover(p, keep.get());
}

// Ends the press without a click. The drag ends before OnPointerUp here, whereas HandleUp sends
// the up first.
void EventSystem::HandleCancel(PointerState& p) {
    if (!p.pressed) return;
    if (p.data.dragging && p.data.pointerDrag)
        Execute<IEndDragHandler>(p.data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    Execute<IPointerUpHandler>(p.data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    p.pressed = false;
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.data.pointerPress = nullptr;
    p.data.pointerDrag = nullptr;
    UpdateHover(p, nullptr);
}

void EventSystem::HandleWheel(PointerState& p, Vec2 screen, Vec2 wheel) {
    Vec2 design = camera_.ScreenToDesign(screen);
    p.data.position = design;
    p.data.screenPosition = screen;
    p.data.scrollDelta = wheel;
    ExecuteHierarchy<IScrollHandler>(RaycastTop(design), [&](IScrollHandler& h) { h.OnScroll(p.data); });
    // Reset because the state lives on: later events of this pointer would otherwise carry the old
    // wheel travel.
    p.data.scrollDelta = {0, 0};
}

void EventSystem::SetSelectedGameObject(Node* node) {
    if (node == selected_.get()) return;
    Node* old = selected_.get();
    // Stored before any handler runs, so OnDeselect already sees the new selection. If it selects
    // something else in turn, the check below fails and the replaced node gets no OnSelect.
    selected_ = node;
    Handle<Node> keep(node);
    Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    if (keep && selected_ == keep.get()) Execute<ISelectHandler>(keep.get(), [](ISelectHandler& h) { h.OnSelect(); });
}

}  // namespace engine
