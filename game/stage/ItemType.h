#pragma once
// The kinds of power-up a run knows: items floating in the level and the
// timed effects started from them or from the profile's items.
namespace game {

enum class Item_type : int {
    health = 0,
    magnet = 1,
    doublecoin = 2,
};

}  // namespace game
