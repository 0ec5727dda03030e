#pragma once
// One input as the router takes it: a phase of one finger's touch at a
// design point, or a key going down or up. The queue, the recorder and the
// replay all speak in these.
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace eng {

enum class InputKind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased };

struct InputEvent {
    InputKind kind = InputKind::TouchBegan;
    int finger = 0;               // touches only
    Vec2 position;                // touches only: design points, origin bottom-left
    KeyCode key = KeyCode::NONE;  // keys only

    static InputEvent touch(InputKind kind, int finger, Vec2 position) {
        InputEvent e;
        e.kind = kind;
        e.finger = finger;
        e.position = position;
        return e;
    }
    static InputEvent keyEvent(InputKind kind, KeyCode key) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        return e;
    }
    bool isTouch() const { return kind != InputKind::KeyPressed && kind != InputKind::KeyReleased; }
    bool operator==(const InputEvent& o) const {
        if (kind != o.kind) return false;
        return isTouch() ? finger == o.finger && position.x == o.position.x && position.y == o.position.y
                         : key == o.key;
    }
};

}  // namespace eng
