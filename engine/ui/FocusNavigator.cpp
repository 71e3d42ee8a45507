#include "engine/ui/FocusNavigator.h"

#include "engine/ui/FocusHome.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusHome.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputState.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RenderDevice.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {

constexpr Key kArrows[] = {Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow};

Vec2 Unit(FocusNavigator::Direction d) {
    switch (d) {
        case FocusNavigator::Direction::Up: return {0, 1};
        case FocusNavigator::Direction::Down: return {0, -1};
        case FocusNavigator::Direction::Left: return {-1, 0};
        case FocusNavigator::Direction::Right: return {1, 0};
    }
    return {};
}

// The node from `start` upwards whose components take a click, or null: where a click lands.
Node* ClickTarget(Node* start) {
    for (Node* n = start; n; n = n->parent())
        for (auto& c : n->components())
            if (c->isActiveAndEnabled() && dynamic_cast<IPointerClickHandler*>(c.get())) return n;
    return nullptr;
}

Selectable* ChoosableOn(const Node& n) {
    for (auto& c : n.components()) {
        auto* s = dynamic_cast<Selectable*>(c.get());
        if (s && dynamic_cast<IPointerClickHandler*>(c.get()) && s->IsInteractable()) return s;
    }
    return nullptr;
}

void Collect(Node* n, std::vector<Node*>& out) {
    if (!n->activeSelf()) return;
    if (ChoosableOn(*n)) out.push_back(n);
    for (size_t i = 0; i < n->children().size(); ++i) Collect(n->children()[i].get(), out);
}

bool ControlHeld(const InputState& in) { return in.GetKey(Key::LeftControl) || in.GetKey(Key::RightControl); }

}  // namespace

FocusNavigator::FocusNavigator(Engine& engine, InputState& input, EventSystem& events)
    : engine_(engine), input_(input), events_(events) {}

FocusNavigator* FocusNavigator::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetService<FocusNavigator>() : nullptr;
}

// ---- the rules ----

int FocusNavigator::Nearest(const std::vector<Rect>& rects, int from, Direction direction) {
    if (from < 0 || from >= static_cast<int>(rects.size())) return -1;
    const Vec2 u = Unit(direction);
    const Rect& here = rects[static_cast<size_t>(from)];
    const Vec2 origin = here.Center();
    const float hereAcross = u.x != 0 ? here.height / 2 : here.width / 2;
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        if (i == from) continue;
        const Rect& r = rects[static_cast<size_t>(i)];
        const Vec2 d = r.Center() - origin;
        const float ahead = d.x * u.x + d.y * u.y;
        if (ahead < 1) continue;  // level with it, or behind
        // Aside: the gap between the two rectangles across the direction, none when they overlap
        // there (a wide button below a small one is straight below it).
        const float centresAside = std::fabs(d.x * u.y - d.y * u.x);
        const float across = u.x != 0 ? r.height / 2 : r.width / 2;
        const float gap = std::max(0.f, centresAside - hereAcross - across);
        if (gap > ahead) continue;  // more beside than ahead of it
        // Of the equally near, the one whose centre is straighter ahead.
        const float score = ahead * ahead + gap * gap + 0.01f * centresAside * centresAside;
        if (best < 0 || score < bestScore) best = i, bestScore = score;
    }
    return best;
}

void FocusNavigator::ReadingOrder(const std::vector<Vec2>& centres, std::vector<int>& order, float rowTolerance) {
    order.clear();
    for (int i = 0; i < static_cast<int>(centres.size()); ++i) order.push_back(i);
    auto at = [&](int i) { return centres[static_cast<size_t>(i)]; };
    // From the top; then each run of centres close in height is one row, read from the left.
    // Ties go by index, which keeps the order stable without stable_sort's buffer (a frame
    // that gathers must not allocate).
    std::sort(order.begin(), order.end(), [&](int a, int b) { return at(a).y != at(b).y ? at(a).y > at(b).y : a < b; });
    for (size_t start = 0; start < order.size();) {
        size_t end = start + 1;
        while (end < order.size() && at(order[end - 1]).y - at(order[end]).y < rowTolerance) ++end;
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(end),
                  [&](int a, int b) { return at(a).x != at(b).x ? at(a).x < at(b).x : a < b; });
        start = end;
    }
}

int FocusNavigator::Step(const std::vector<Rect>& rects, const std::vector<int>& order, int from, Direction direction) {
    const int near = Nearest(rects, from, direction);
    if (near >= 0 || rects.size() < 2) return near;
    if (direction != Direction::Left && direction != Direction::Right) return -1;
    const auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end()) return -1;
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t k = it - order.begin() + (direction == Direction::Right ? 1 : -1);
    return order[static_cast<size_t>((k + n) % n)];
}

// ---- the choices ----

bool FocusNavigator::Reachable(Node* node) const {
    return ClickTarget(events_.RaycastTop(node->WorldRect().Center())) == node;
}

bool FocusNavigator::IsChoice(Node* node) const {
    return node && node->activeInHierarchy() && ChoosableOn(*node) && Reachable(node);
}

void FocusNavigator::Gather() {
    collected_.clear();
    Canvas::ForEachInDrawOrder(engine_, [&](Node* top) { Collect(top, collected_); });
    // Where a click at each one's centre lands, all in one walk of the tree.
    points_.clear();
    for (Node* n : collected_) points_.push_back(n->WorldRect().Center());
    UiRenderer::RaycastEach(engine_, points_, hits_);
    scratch_.clear();
    scratchCentres_.clear();
    for (size_t i = 0; i < collected_.size(); ++i)
        if (hits_[i] && ClickTarget(hits_[i]->node()) == collected_[i]) {
            scratch_.push_back(collected_[i]);
            scratchCentres_.push_back(points_[i]);
        }
    // Kept in reading order, so that the first choice is the first one read.
    ReadingOrder(scratchCentres_, order_);
    choices_.clear();
    centres_.clear();
    rects_.clear();
    for (size_t k = 0; k < order_.size(); ++k) {
        choices_.push_back(scratch_[static_cast<size_t>(order_[k])]);
        centres_.push_back(scratchCentres_[static_cast<size_t>(order_[k])]);
        rects_.push_back(choices_.back()->WorldRect());
        order_[k] = static_cast<int>(k);
    }
}

const std::vector<Node*>& FocusNavigator::Choices() {
    Gather();
    return choices_;
}

int FocusNavigator::NearestTo(Vec2 spot) const {
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < static_cast<int>(centres_.size()); ++i) {
        const float d = Vec2::Distance(centres_[static_cast<size_t>(i)], spot);
        if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

void FocusNavigator::SetFocus(Node* node) {
    focused_ = node;
    onChoice_ = node != nullptr;
    if (node) {
        spot_ = node->WorldRect().Center();
        haveSpot_ = true;
    }
}

void FocusNavigator::Focus(Node* node) {
    SetFocus(node);
    showing_ = node != nullptr;
}

// Keeps the focus on a choice: the focused control while it is one, else one the focus was
// taken from and that is a choice again, else a new one.
void FocusNavigator::Settle() {
    Node* current = focused_.get();
    // A hit test walks the whole tree: between keys the focused control's reach is looked at
    // every tenth of a second (a popup's entrance takes longer), its state every frame.
    const bool stillInPlay = current && onChoice_ && current->activeInHierarchy() && ChoosableOn(*current);
    if (stillInPlay && reachLookIn_ > 0) return;
    if (current && IsChoice(current)) {
        reachLookIn_ = 0.1f;
        onChoice_ = true;
        spot_ = current->WorldRect().Center();
        if (driftLeft_ > 0 && driftLookIn_ <= 0) {
            // Adrift: a choice that came up nearer the lost place takes the focus back there.
            driftLookIn_ = 0.1f;
            Gather();
            const int near = NearestTo(driftFrom_);
            if (near >= 0 &&
                Vec2::Distance(centres_[static_cast<size_t>(near)], driftFrom_) + 1 < Vec2::Distance(spot_, driftFrom_))
                SetFocus(choices_[static_cast<size_t>(near)]);
        }
        return;
    }
    while (!remembered_.empty()) {
        Node* back = remembered_.back().get();
        if (back && IsChoice(back)) {
            remembered_.pop_back();
            SetFocus(back);
            return;
        }
        // Gone for good, or still hidden: the hidden one waits, the gone one is dropped.
        if (back && back->activeInHierarchy() && ChoosableOn(*back)) break;
        remembered_.pop_back();
    }
    onChoice_ = false;
    if (retryIn_ > 0) return;
    Gather();
    if (choices_.empty()) {
        retryIn_ = 0.1f;  // nothing to choose now (a flight, a fade): look again shortly
        return;
    }
    // Still there but hidden: under a control that can be chosen (a tile put back over it) the
    // focus goes next door; under anything else (a popup) to the first choice, and it comes back.
    int pick = -1;
    if (current && current->activeInHierarchy() && ChoosableOn(*current)) {
        // A popup's backdrop may take clicks too; what is far larger than the control is a layer.
        const Rect own = current->WorldRect();
        const Node* over = ClickTarget(events_.RaycastTop(own.Center()));
        const Rect cover = over ? over->WorldRect() : Rect{};
        const bool underChoice = over && cover.width * cover.height <= 4 * own.width * own.height;
        if (!underChoice) {
            if (std::find(remembered_.begin(), remembered_.end(), Handle<Node>(current)) == remembered_.end())
                remembered_.emplace_back(current);
            pick = 0;
            driftLeft_ = 0;
        }
    }
    if (pick < 0 && current && current->activeInHierarchy()) {
        // Still in place but not to be chosen now (a picked tile, a shuffle): next door, and
        // back if it shows again.
        pick = NearestTo(spot_);
        if (driftLeft_ <= 0) driftFrom_ = spot_;
        driftLeft_ = kDriftSeconds;
    }
    if (pick < 0) {
        // Its screen went (a popup closed with nothing to give back, a new scene) or there was
        // no focus yet: the first choice read, at the screen's home if it has one.
        pick = 0;
        for (size_t i = 0; i < choices_.size(); ++i)
            if (choices_[i]->GetComponentInParent<FocusHome>()) {
                pick = static_cast<int>(i);
                break;
            }
        driftLeft_ = 0;
    }
    SetFocus(choices_[static_cast<size_t>(pick)]);
}

// ---- input ----

bool FocusNavigator::HeldDirection(Direction& direction) const {
    // The arrow pressed now wins over one held from before.
    for (size_t i = 0; i < 4; ++i)
        if (input_.GetKeyDown(kArrows[i])) {
            direction = static_cast<Direction>(i);
            return true;
        }
    for (size_t i = 0; i < 4; ++i)
        if (input_.GetKey(kArrows[i])) {
            direction = static_cast<Direction>(i);
            return true;
        }
    return false;
}

void FocusNavigator::Move(Direction direction) {
    Gather();
    Node* current = focused_.get();
    const auto it = std::find(choices_.begin(), choices_.end(), current);
    if (it == choices_.end()) return;
    const int from = static_cast<int>(it - choices_.begin());
    int next = Nearest(rects_, from, direction);
    if (next < 0 && ScrollTowards(direction)) return;
    if (next < 0) next = Step(rects_, order_, from, direction);
    if (next < 0) return;
    Node* to = choices_[static_cast<size_t>(next)];
    SetFocus(to);
    // Half cut off by its list's edge: the list shows it whole.
    if (ScrollView* view = to->parent() ? to->parent()->GetComponentInParent<ScrollView>() : nullptr)
        if (view->isActiveAndEnabled()) view->ScrollIntoView(*to);
}

// Nothing to choose that way on screen: a scroll view round the focus that holds a control
// further that way (clipped, so not a choice) scrolls it into view, and the focus goes there.
bool FocusNavigator::ScrollTowards(Direction direction) {
    Node* current = focused_.get();
    ScrollView* view = current && current->parent() ? current->parent()->GetComponentInParent<ScrollView>() : nullptr;
    if (!view || !view->isActiveAndEnabled()) return false;
    hidden_.clear();
    hiddenRects_.clear();
    hidden_.push_back(current);
    hiddenRects_.push_back(current->WorldRect());
    for (Node* n : collected_)
        if (n != current && view->node()->IsAncestorOf(n) &&
            std::find(choices_.begin(), choices_.end(), n) == choices_.end()) {
            hidden_.push_back(n);
            hiddenRects_.push_back(n->WorldRect());
        }
    const int k = Nearest(hiddenRects_, 0, direction);
    if (k <= 0) return false;
    Node* target = hidden_[static_cast<size_t>(k)];
    view->ScrollIntoView(*target);
    if (!IsChoice(target)) return false;
    SetFocus(target);
    return true;
}

void FocusNavigator::Choose() {
    Node* n = focused_.get();
    if (!n) return;
    PointerEventData click;
    click.pointerId = -1;
    click.button = 0;
    click.position = click.pressPosition = n->WorldRect().Center();
    click.eligibleForClick = true;
    Handle<Node> alive(n);
    for (size_t i = 0; alive && i < n->components().size(); ++i) {
        Component* c = n->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<IPointerClickHandler*>(c)) {
            try {
                h->OnPointerClick(click);
            } catch (const std::exception& e) {
                Log::Error("Choosing '{}' by key failed: {}", n->name(), e.what());
            }
        }
    }
}

bool FocusNavigator::RunShortcuts() {
    bool any = false;
    // Index loop over a copy-free list: a click may disable shortcuts (they unregister).
    for (size_t i = 0; i < shortcuts_.size(); ++i) {
        KeyShortcut* s = shortcuts_[i];
        if (!input_.GetKeyDown(s->key)) continue;
        Node* n = s->node();
        if (!IsChoice(n)) continue;
        any = true;
        const Handle<Node> before = focused_;
        SetFocus(n);
        Choose();
        // The focus stays where the player had it; the shortcut only pressed its button.
        if (before) SetFocus(before.get());
        break;
    }
    return any;
}

void FocusNavigator::Process(float realSeconds) {
    if (retryIn_ > 0) retryIn_ -= realSeconds;
    if (driftLeft_ > 0) driftLeft_ -= realSeconds;
    if (driftLookIn_ > 0) driftLookIn_ -= realSeconds;
    if (reachLookIn_ > 0) reachLookIn_ -= realSeconds;
    if (suspended()) {
        showing_ = false;
        return;
    }
    bool keyed = false;
    for (const InputEvent& e : input_.frameEvents()) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
            case InputEvent::Type::PointerMove: showing_ = false; break;
            case InputEvent::Type::KeyDown:
                if (!e.repeat) keyed = true;
                break;
            default: break;
        }
    }
    // A text field being edited keeps its keys.
    if (Node* typing = events_.currentSelectedGameObject(); typing && typing->activeInHierarchy()) return;
    const bool wasShowing = showing_;
    if (keyed) showing_ = true, retryIn_ = reachLookIn_ = 0;  // a key asks now, whatever the last look found
    if (!showing_) return;
    Settle();
    if (!keyed && !onChoice_) return;
    if (RunShortcuts()) return;
    Direction direction{};
    const bool held = !ControlHeld(input_) && HeldDirection(direction);
    bool move = false;
    if (held) {
        if (input_.GetKeyDown(kArrows[static_cast<size_t>(direction)])) {
            heldFor_ = 0;
            nextRepeat_ = kRepeatDelay;
            move = wasShowing;  // the first press after the pointer only shows the focus
        } else {
            heldFor_ += realSeconds;
            if (heldFor_ >= nextRepeat_) {
                nextRepeat_ += kRepeatInterval;
                move = true;
            }
        }
    }
    const bool choose = wasShowing && onChoice_ && (input_.GetKeyDown(Key::Return) || input_.GetKeyDown(Key::Space));
    if ((move && onChoice_) || choose) driftLeft_ = 0;  // the player has the focus again
    if (move && onChoice_) Move(direction);
    if (choose) Choose();
}

// ---- the ring ----

void FocusNavigator::DrawRing(RenderDevice& device, const Affine& designToScreen) const {
    if (!showing()) return;
    const Node* n = focused_.get();
    if (!n || !n->activeInHierarchy()) return;
    const Rect r = n->WorldRect();
    const Vec2 a = designToScreen.Apply({r.xMin() - kRingGap, r.y - kRingGap});
    const Vec2 b = designToScreen.Apply({r.xMax() + kRingGap, r.y + r.height + kRingGap});
    const float scale = std::fabs(designToScreen.Apply({1, 0}).x - designToScreen.Apply({0, 0}).x);
    // A strong blue band between two white edges: it reads on the cream popups, the white
    // tiles and the dark backdrops alike.
    const float band = std::max(4.f, kRingWidth * scale), edge = std::max(1.f, 3 * scale);
    auto frame = [&](float inset, float width, Color color) {
        const float x0 = a.x - inset, y0 = a.y - inset, x1 = b.x + inset, y1 = b.y + inset;
        const Rect sides[4] = {{x0, y1 - width, x1 - x0, width},
                               {x0, y0, x1 - x0, width},
                               {x0, y0, width, y1 - y0},
                               {x1 - width, y0, width, y1 - y0}};
        for (const Rect& s : sides) {
            SpriteDraw d;
            d.quad = {{s.x, s.y}, {s.width, 0}, {0, s.height}};
            d.color = color;
            device.DrawSprite(d);
        }
    };
    frame(band + edge, edge, Color::Rgba8(255, 255, 255));
    frame(band, band, Color::Rgba8(40, 80, 220));
    frame(edge, edge, Color::Rgba8(255, 255, 255));
}

void FocusNavigator::Register(KeyShortcut* shortcut) {
    if (std::find(shortcuts_.begin(), shortcuts_.end(), shortcut) == shortcuts_.end()) shortcuts_.push_back(shortcut);
}

void FocusNavigator::Unregister(KeyShortcut* shortcut) {
    shortcuts_.erase(std::remove(shortcuts_.begin(), shortcuts_.end(), shortcut), shortcuts_.end());
}

}  // namespace engine
