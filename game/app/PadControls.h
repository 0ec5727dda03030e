#pragma once
// The game's controller layout: each pad input stands for the key that
// does the same thing, so menus and the run need no pad code of their own.
#include "engine/input/Gamepads.h"

namespace game {

// A = Enter (press in menus, jump in a run), B = Escape (back, pause),
// Start = Escape, X = attack, Y = eagle, LB / RB / RT = skills 1 / 2 / 3,
// d-pad and left stick = arrows.
eng::Gamepads::Mapping padMapping();

}  // namespace game
