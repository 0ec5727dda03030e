/*
 * Lets the keyboard drive menu items: arrows move a focus by position on screen, and releasing
 * Enter or Space activates the focused item. Items live in a stack of sets, and input acts on the
 * top one, so a pushed set covers those below without losing their focus. The stored focus is only
 * a preferred index; usability is checked again at each lookup, which may settle on a later item.
 * Changes of focus go through focusChanged, while update redraws the four-bar frame so it follows
 * moving items.
 */
#include "game/hud/KeyFocus.h"

#include <cmath>
#include <limits>

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/hud/KeyTarget.h"

namespace game {

namespace {

// Serves both as the bars' thickness and as the gap by which the frame grows beyond the item.
constexpr float kBar = 2.0f;
const eng::Color4B kHighlight{255, 214, 90, 235};

// The bounding box is in the parent's space, so two opposite corners are converted and the
// rectangle is rebuilt from them. Taking min and fabs keeps the size positive under a mirrored
// parent: with x scale -1 at the origin, edges 10 and 30 become -10 and -30, giving origin -30 and
// width 20.
eng::Rect worldRect(const eng::MenuItem* item) {
    eng::Rect r = item->getBoundingBox();
    const eng::Node* parent = item->getParent();
    if (!parent) return r;
    eng::Vec2 a = parent->convertToWorldSpace(r.origin);
    eng::Vec2 b = parent->convertToWorldSpace(r.origin + eng::Vec2(r.size.width, r.size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

eng::Vec2 centre(const eng::Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

}  // namespace

KeyFocus* KeyFocus::create() {
    return eng::createNode<KeyFocus>();
}

bool KeyFocus::init() {
    // The loop variable is a reference to the pointer, so the assignment fills bars_ itself. The 1
    // by 1 size is a placeholder until placeHighlight sets the real one.
    for (auto*& bar : bars_) {
        bar = eng::ColorLayer::create(kHighlight, 1, 1);
        bar->setVisible(false);
        addChild(bar);
    }
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode k, eng::Event* e) {
        bool moved = false;
        if (k == eng::KeyCode::LEFT)
            moved = move(Direction::Left);
        else if (k == eng::KeyCode::RIGHT)
            moved = move(Direction::Right);
        else if (k == eng::KeyCode::UP)
            moved = move(Direction::Up);
        else if (k == eng::KeyCode::DOWN)
            moved = move(Direction::Down);
        else
            return;
        // An arrow shows where the keys are, even when nothing lies that way.
        shown_ = getFocused() != nullptr;
        // Needed even after a successful move: focusChanged ran before shown_ was set, so on the
        // first arrow press it left the bars hidden.
        placeHighlight();
        (void)moved;
        // Arrows are consumed even when the focus stays put; other keys returned earlier and
        // travel on to other listeners.
        e->stopPropagation();
    };
    // A press acts on the release, so the release of the key that opened a
    // screen never reaches that screen as a press of its own.
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event* e) {
        if (k != eng::KeyCode::ENTER && k != eng::KeyCode::SPACE) return;
        if (press()) e->stopPropagation();
    };
    eng::Director::getInstance()->getInputRouter()->addListener(keys, this);
    scheduleUpdate();
    return true;
}

// An item's own visible flag stays true under a hidden ancestor, hence the walk up to the root. A
// KeyTarget can also veto itself, and a disabled or paused parent menu rules out its items.
bool KeyFocus::isUsable(const eng::MenuItem* item) {
    if (!item || !item->isRunning() || !item->isEnabled()) return false;
    if (auto* target = dynamic_cast<const KeyTarget*>(item))
        if (!target->isTargetUsable()) return false;
    for (const eng::Node* n = item; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (auto* menu = dynamic_cast<const eng::Menu*>(item->getParent()))
        if (!menu->isEnabled() || menu->isPaused()) return false;
    return true;
}

// Searches circularly: with four items and from = 2 it tries 2, 3, 0, 1. An empty set skips the
// loop, so there is no modulo by zero. `from` must not be negative, or the index would be too.
int KeyFocus::firstUsable(const Set& s, int from) const {
    const int n = static_cast<int>(s.items.size());
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        if (isUsable(s.items.at(static_cast<size_t>(i)))) return i;
    }
    return -1;
}

// Replaces the top set only, creating one if the stack is empty. A negative focus becomes 0, while
// one past the end is kept and clamped when read. The callback run by focusChanged may change the
// stack, so `s` is not used after it.
void KeyFocus::setItems(const std::vector<eng::MenuItem*>& items, int focus) {
    if (sets_.empty()) sets_.emplace_back();
    Set& s = sets_.back();
    s.items.clear();
    for (eng::MenuItem* i : items) s.items.pushBack(i);
    s.focus = std::max(0, focus);
    focusChanged();
}

void KeyFocus::pushItems(const std::vector<eng::MenuItem*>& items, int focus) {
    sets_.emplace_back();
    setItems(items, focus);
}

void KeyFocus::popItems() {
    // The bottom set is never removed; with one set left, the call only announces the current
    // focus again.
    if (sets_.size() > 1) sets_.pop_back();
    focusChanged();
}

eng::MenuItem* KeyFocus::getFocused() const {
    return sets_.empty() ? nullptr : focusedIn(sets_.back());
}

// Gives the remembered item of any level, 0 being the bottom, without checking usability, so a
// covered set can still be asked. A focus of 5 among three items yields index 2.
eng::MenuItem* KeyFocus::getFocusedAt(size_t level) const {
    if (level >= sets_.size() || sets_[level].items.empty()) return nullptr;
    const Set& s = sets_[level];
    return s.items.at(static_cast<size_t>(std::min(s.focus, static_cast<int>(s.items.size()) - 1)));
}

eng::MenuItem* KeyFocus::focusedIn(const Set& s) const {
    if (s.items.empty()) return nullptr;
    // The result is not written back to s.focus, so the preferred item regains the focus once it
    // is usable again.
    int i = firstUsable(s, std::min(s.focus, static_cast<int>(s.items.size()) - 1));
    return i < 0 ? nullptr : s.items.at(static_cast<size_t>(i));
}

void KeyFocus::setFocused(eng::MenuItem* item) {
    if (sets_.empty()) return;
    Set& s = sets_.back();
    long i = s.items.indexOf(item);
    // Items outside the top set are ignored, and repeating the stored index does not fire the
    // callback again.
    if (i < 0 || static_cast<int>(i) == s.focus) return;
    s.focus = static_cast<int>(i);
    focusChanged();
}

bool KeyFocus::move(Direction d) {
    eng::MenuItem* from = getFocused();
    if (!from) return false;
    const eng::Vec2 origin = centre(worldRect(from));
    const eng::Vec2 axis = d == Direction::Left    ? eng::Vec2(-1, 0)
                           : d == Direction::Right ? eng::Vec2(1, 0)
                           : d == Direction::Up    ? eng::Vec2(0, 1)
                                                   : eng::Vec2(0, -1);
    Set& s = sets_.back();
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < s.items.size(); ++i) {
        eng::MenuItem* item = s.items.at(i);
        if (item == from || !isUsable(item)) continue;
        eng::Vec2 to = centre(worldRect(item)) - origin;
        // `along` is the distance in the pressed direction and `across` the sideways offset.
        // Pressing Right, an item at (100, 20) scores 100 + 2.5 * 20 = 150 and beats a nearer one
        // at (80, 40), which scores 180.
        float along = to.x * axis.x + to.y * axis.y;
        // Drops items behind or level with the origin; the half-unit margin absorbs rounding
        // between aligned items.
        if (along <= 0.5f) continue;
        float across = std::fabs(to.x * axis.y - to.y * axis.x);
        // Only what lies that way, not an item mostly to the side.
        if (across > 2 * along) continue;
        // Straight ahead beats a nearer item far off to the side.
        float score = along + 2.5f * across;
        // Strictly less, so on a tie the item earlier in the set wins.
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return false;
    s.focus = best;
    focusChanged();
    return true;
}

bool KeyFocus::press() {
    eng::MenuItem* item = getFocused();
    if (!item) return false;
    // The item's action may close the screen that holds this node, so a reference keeps it alive
    // until press returns.
    eng::RefPtr<KeyFocus> keep(this);
    item->activate();
    return true;
}

void KeyFocus::focusChanged() {
    // Comes first because bringing the item into view may move it, and the highlight at the end
    // has to measure its final place.
    if (auto* target = dynamic_cast<KeyTarget*>(getFocused())) target->bringIntoView();
    if (onFocus_)
        if (eng::MenuItem* item = getFocused()) {
            // The callback may replace the items or onFocus_ itself, so the item is held and a
            // copy of the function is called.
            eng::RefPtr<eng::MenuItem> keep(item);
            auto fn = onFocus_;
            fn(item);
        }
    placeHighlight();
}

void KeyFocus::update(float) {
    placeHighlight();
}

void KeyFocus::placeHighlight() {
    eng::MenuItem* item = shown_ ? getFocused() : nullptr;
    for (auto* bar : bars_) bar->setVisible(item != nullptr);
    if (!item) return;
    eng::Rect w = worldRect(item);
    eng::Vec2 a = convertToNodeSpace(w.origin);
    eng::Vec2 b = convertToNodeSpace(w.origin + eng::Vec2(w.size.width, w.size.height));
    // Corners are sorted again after conversion to this node's space, then pushed outward. An item
    // from (10, 10) to (50, 30) gives a frame from (8, 8) to (52, 32), with the top bar at y = 30
    // and the right bar at x = 50, just outside the item.
    const float x0 = std::min(a.x, b.x) - kBar, y0 = std::min(a.y, b.y) - kBar;
    const float x1 = std::max(a.x, b.x) + kBar, y1 = std::max(a.y, b.y) + kBar;
    const float wdt = x1 - x0, hgt = y1 - y0;
    const eng::Rect r[4] = {
        {x0, y0, wdt, kBar}, {x0, y1 - kBar, wdt, kBar}, {x0, y0, kBar, hgt}, {x1 - kBar, y0, kBar, hgt}};
    for (int i = 0; i < 4; ++i) {
        bars_[i]->setPosition(r[i].origin);
        bars_[i]->setContentSize(r[i].size);
    }
}

}  // namespace game
