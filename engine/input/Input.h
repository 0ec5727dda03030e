#pragma once
// Touches, keys and their listeners. Listeners belong to a node and are
// dispatched front to back in scene-graph order.
#include <functional>
#include <map>
#include <set>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;

class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), loc_(location), prev_(location), start_(location) {}
    int getId() const { return id_; }
    // World design points, origin bottom-left.
    Vec2 getLocation() const { return loc_; }
    Vec2 getPreviousLocation() const { return prev_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return loc_ - prev_; }
    void moveTo(Vec2 p) {
        prev_ = loc_;
        loc_ = p;
    }

private:
    int id_;
    Vec2 loc_, prev_, start_;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

enum class KeyCode : int {
    NONE = 0,
    BACK = 6,  // Escape on the desktop, the Android back key
    ENTER,
    SPACE,
    TAB,
    BACKSPACE,
    UP,
    DOWN,
    LEFT,
    RIGHT,
    KEY_0,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

class EventListener : public Ref {
public:
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    bool isSuspended() const { return suspended_; }

protected:
    friend class InputRouter;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool suspended_ = false;
    bool registered_ = false;
    uint64_t order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Returning true claims the touch: its moves and end then come here.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A claimed touch is not offered to listeners behind this one.
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class InputRouter;
    bool swallow_ = false;
    // touch id -> rank in which it was claimed, so follow-ups go out front to back
    std::map<int, uint64_t> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace eng
